#pragma once
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QtTest>

// The local zone of a German machine for one test (the nights the clocks change), the zone the
// test ran in back afterwards.
class TBerlinerzeit {
public:
  TBerlinerzeit() : m_alt(qgetenv("TZ")) { qputenv("TZ", "Europe/Berlin"); }
  ~TBerlinerzeit() {
    if (m_alt.isEmpty())
      qunsetenv("TZ");
    else
      qputenv("TZ", m_alt);
  }
  TBerlinerzeit(const TBerlinerzeit &) = delete;
  TBerlinerzeit &operator=(const TBerlinerzeit &) = delete;
  // Without the zone's data (tzdata) 02:30 of the last Sunday of March 2027 exists.
  static bool vorhanden() { return !QDateTime(QDate(2027, 3, 28), QTime(2, 30)).isValid(); }

private:
  QByteArray m_alt;
};

// Europe/Berlin for the rest of the test function.
#define BERLINER_ZEIT()                                                                       \
  const TBerlinerzeit berlinerzeit_;                                                          \
  QVERIFY2(TBerlinerzeit::vorhanden(), "Die Zeitzone Europe/Berlin fehlt (tzdata).")
