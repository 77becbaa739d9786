// Console tools (set-up, data generator, benchmarks) have no widget application:
// a message must not try to open a box there.
#include "platform/Meldungen.h"

#include <QApplication>
#include <QTemporaryFile>
#include <QtTest>

#include <cstdio>
#include <unistd.h>

class TestMeldungenKonsole : public QObject {
  Q_OBJECT

  // Runs f with standard error going into a file and returns what was written.
  template <typename F>
  static QByteArray fehlerausgabe(F f) {
    QTemporaryFile datei;
    if (!datei.open())
      return "(keine Datei)";
    std::fflush(stderr);
    const int alt = ::dup(STDERR_FILENO);
    ::dup2(datei.handle(), STDERR_FILENO);
    f();
    std::fflush(stderr);
    ::dup2(alt, STDERR_FILENO);
    ::close(alt);
    datei.seek(0);
    return datei.readAll();
  }

private slots:
  void textGehtNachStandardfehler() {
    QVERIFY(!qobject_cast<QApplication *>(QCoreApplication::instance()));
    const QByteArray aus = fehlerausgabe([] { Meldungen::fehler("Fehlerhafte SQL-Abfrage.\rZweite Zeile"); });
    QCOMPARE(aus, QByteArray("Velmor: Fehlerhafte SQL-Abfrage.\nZweite Zeile\n"));
    QCOMPARE(Meldungen::gezeigt().last(), QString("Fehlerhafte SQL-Abfrage.\rZweite Zeile"));
  }

  // Nobody can answer: what goes ahead without asking is never chosen.
  void fragenNehmenDieAbbruchantwort() {
    bool ja = true;
    Antwort alle = Antwort::Ja, alleMitAbbrechen = Antwort::Ja, abbrechen = Antwort::Ja, eigene = Antwort::Ja,
            eigeneMitAbbrechen = Antwort::Ja;
    const QByteArray aus = fehlerausgabe([&] {
      ja = Meldungen::frage("Löschen?");
      alle = Meldungen::frageAlle("Alle?");
      alleMitAbbrechen = Meldungen::frageAlle("Alle?", true);
      abbrechen = Meldungen::frageAbbrechen("Speichern?");
      eigene = Meldungen::dialog("Welche?", Meldungsart::Frage, {Antwort::Ja, Antwort::Nein, Antwort::JaAlle});
      eigeneMitAbbrechen = Meldungen::dialog("Welche?", Meldungsart::Frage, {Antwort::Ja, Antwort::Abbrechen, Antwort::Nein});
    });
    QVERIFY(!ja);
    QCOMPARE(alle, Antwort::Nein);
    QCOMPARE(alleMitAbbrechen, Antwort::Abbrechen);
    QCOMPARE(abbrechen, Antwort::Abbrechen);
    QCOMPARE(eigene, Antwort::Nein);
    QCOMPARE(eigeneMitAbbrechen, Antwort::Abbrechen);
    QVERIFY(aus.startsWith("Velmor: Löschen?\n"));
  }

  // An installed answerer (the tests') still comes first.
  void beantworterGehtVor() {
    Meldungen::beantworterSetzen([](const Meldungsanfrage &) { return Antwort::Ja; });
    bool ja = false;
    const QByteArray aus = fehlerausgabe([&] { ja = Meldungen::frage("Weiter?"); });
    Meldungen::beantworterSetzen({});
    QVERIFY(ja);
    QVERIFY(aus.isEmpty());
  }
};

QTEST_GUILESS_MAIN(TestMeldungenKonsole)
#include "tst_meldungenkonsole.moc"
