#pragma once
#include "platform/Meldungen.h"
#include "platform/Verbindung.h"

#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <QtTest>

#include <functional>

// Cuts a connection off before its n-th statement from now, as a network that goes away: the
// server ends the session (and with it a running transaction), the statement fails. Another
// connection sends the KILL; n = 0 never cuts, which counts the statements of a run.
class Verbindungsschnitt {
public:
  Verbindungsschnitt(TVerbindung &opfer, TVerbindung &andere, int n) : m_opfer(opfer), m_andere(andere), m_n(n) {
    TVerbindung::beobachterSetzen([this](TVerbindung &wer, const QString &) {
      if (&wer != &m_opfer || ++m_anzahl != m_n)
        return;
      // Asked on the session itself, past the observer.
      QSqlQuery q(m_opfer.datenbank());
      if (q.exec(QStringLiteral("SELECT CONNECTION_ID()")) && q.next())
        m_geschnitten = m_andere.aendern(QStringLiteral("KILL %1").arg(q.value(0).toLongLong())) >= 0;
    });
  }
  ~Verbindungsschnitt() { TVerbindung::beobachterSetzen({}); }
  Verbindungsschnitt(const Verbindungsschnitt &) = delete;
  Verbindungsschnitt &operator=(const Verbindungsschnitt &) = delete;

  bool geschnitten() const { return m_geschnitten; }
  int anweisungen() const { return m_anzahl; }

private:
  TVerbindung &m_opfer;
  TVerbindung &m_andere;
  int m_n;
  int m_anzahl = 0;
  bool m_geschnitten = false;
};

// Runs an action once whole, then once cut before each of its statements in turn. After every
// cut the rows that stand() reads are as before the action or as after the whole run, never in
// between, and a cut that left them as before told the user something the whole run did not (a
// failure is never passed over as success). vorbereiten() sets the rows (and the window) up
// afresh before each run; nachher gets the state after the whole run, for the test's own checks.
// The caller checks QTest::currentTestFailed() afterwards.
inline void Schnittfolgepruefen(TVerbindung &opfer, TVerbindung &andere, const std::function<void()> &vorbereiten,
                                const std::function<void()> &handeln, const std::function<QStringList()> &stand,
                                QStringList &nachher) {
  vorbereiten();
  const QStringList vorher = stand();
  Meldungen::gezeigtLeeren();
  int anweisungen = 0;
  {
    Verbindungsschnitt zaehlen(opfer, andere, 0);
    handeln();
    anweisungen = zaehlen.anweisungen();
  }
  nachher = stand();
  const QStringList meldungen = Meldungen::gezeigt();
  QVERIFY2(nachher != vorher, qPrintable(QStringLiteral("Nichts geändert: ") + vorher.join(QLatin1Char('|'))));
  for (int halt = 1; halt <= anweisungen; ++halt) {
    vorbereiten();
    Meldungen::gezeigtLeeren();
    {
      Verbindungsschnitt schnitt(opfer, andere, halt);
      handeln();
    }
    const QStringList jetzt = stand();
    const QString was = QStringLiteral("Anweisung %1 von %2: ").arg(halt).arg(anweisungen) + jetzt.join(QLatin1Char('|'));
    QVERIFY2(jetzt == vorher || jetzt == nachher, qPrintable(was));
    if (jetzt == vorher) {
      QStringList neu = Meldungen::gezeigt();
      for (const QString &m : meldungen)
        neu.removeOne(m);
      QVERIFY2(!neu.isEmpty(), qPrintable(was + QStringLiteral(" (ohne Meldung)")));
    }
  }
}
