#include "Fremdsitzung.h"
#include "Testdatenbank.h"
#include "core/Zeilenloeschen.h"
#include "core/Adresssuche.h"
#include "core/Datenbanken.h"
#include "core/Konfiguration.h"
#include "core/Zeileneinfuegen.h"
#include "platform/Meldungen.h"

#include <QFile>
#include <QSqlQuery>
#include <QScopeGuard>
#include <QtTest>
#include <algorithm>
#include <memory>
#include <random>

using Schluessel = QList<int>;
using Teile = QSet<QByteArray>;

// Texts for the seeded addresses: umlauts and "ß" in both cases, words of one and two
// characters, LIKE's own characters, an apostrophe, characters beyond UTF-16's plane.
static const QStringList kWoerter{"Müller",   "MÜLLER", "Straße", "STRASSE",  "Weiß",   "weiss", "Groß",      "Öztürk",
                                  "Ärzte",    "Łódź",   "José",   "Zoë",      "O'Neill", "100%", "a_b",       "C:\\x",
                                  "🙂",        "Anna",   "Annaberg", "Schmidt", "ab",     "x",     "Hauptstraße 12", "er"};

class TestAdresssuche : public QObject {
  Q_OBJECT
  std::unique_ptr<Testdatenbank> m_db;
  std::unique_ptr<TDatenbank> m_d;

  // A seeded address: its searched columns (empty: NULL) and its remarks.
  struct TAdresse {
    int zaehler = 0;
    QStringList spalten;
    QString bemerkungen;
    bool ohneBemerkungen = true;
  };
  QList<TAdresse> m_adressen;

  Schluessel suchen(const QString &text) {
    TGruppenfilter f;
    f.allgeminerfilter = text;
    f.webdaten = true;
    f.sortierung = QStringLiteral("zaehler");
    if (!m_d->SQLGruppenausfuehren(f))
      return {-1};
    Schluessel k;
    for (int i = 0, n = m_d->SQLGruppen.anzahl(); i < n; ++i)
      k << m_d->SQLGruppen.wert(i, QStringLiteral("zaehler")).toInt();
    std::sort(k.begin(), k.end());
    return k;
  }

  // What the search found before it had an index of its own: every word (the rest after the
  // first blank, and the first word) in the searched columns, or the whole text in the remarks.
  Schluessel erwartet(const QString &text) const {
    const QString t = text.toLower();
    const int blank = t.indexOf(QLatin1Char(' '));
    QStringList woerter{blank >= 0 ? t.mid(blank + 1) : t};
    if (blank >= 0)
      woerter << t.left(blank);
    woerter.removeAll(QString());
    Schluessel k;
    for (const TAdresse &a : m_adressen) {
      QStringList gefuellt;
      for (const QString &s : a.spalten)
        if (!s.isEmpty())
          gefuellt << s;
      const QString spalten = Suchtextfalten(gefuellt.join(QChar(31)));
      bool alle = true;
      for (const QString &w : std::as_const(woerter))
        alle = alle && spalten.contains(Suchtextfalten(w));
      if (alle || (!a.ohneBemerkungen && Suchtextfalten(a.bemerkungen).contains(Suchtextfalten(text))))
        k << a.zaehler;
    }
    return k;
  }

  Teile teile(int gruppe) {
    Teile t;
    QSqlQuery q = m_d->Connection.neueAbfrage();
    if (m_d->Connection.ausfuehren(q, QStringLiteral("SELECT trigramm FROM gruppentrigramme WHERE gruppennr = ?"), {gruppe}))
      while (q.next())
        t.insert(q.value(0).toByteArray());
    return t;
  }
  // The pieces of the address's text as the server folds it.
  Teile sollteile(int gruppe) {
    const QVariant text = m_d->Connection.einzelwert(QStringLiteral("SELECT CONCAT_WS(CHAR(31 USING utf8mb4), ") +
                                                         Adresssuchtextausdruck(QStringLiteral("gruppen")) + QStringLiteral(", ") +
                                                         Adressbemerkungsausdruck(QStringLiteral("gruppen")) +
                                                         QStringLiteral(") FROM gruppen WHERE zaehler = ?"),
                                                     {gruppe});
    const QList<QByteArray> l = Suchtrigramme(text.toString());
    return Teile(l.begin(), l.end());
  }
  // Runs a change file of db/aenderungen as an existing installation runs it.
  bool aenderungLaden(const QString &name) {
    QFile f(Testdatenbank::quellordner() + QStringLiteral("/db/aenderungen/") + name);
    return f.open(QIODevice::ReadOnly) && m_db->sqlLaden(QString::fromUtf8(f.readAll()));
  }
  int wartend() { return m_d->Connection.einzelwert(QStringLiteral("SELECT COUNT(*) FROM gruppensuchnachtrag")).toInt(); }
  // Addresses imported at another workstation as the import writes them (rows and their marks in
  // one transaction, no pieces), whose program then ends. Their keys.
  QList<int> anderswoImportieren(const QList<QStringList> &zeilen) {
    TDatenbank b;
    if (!b.Connection.verbinden(m_db->daten()) || !b.Gruppen.oeffnen())
      return {};
    QList<QVariantList> werte;
    for (const QStringList &z : zeilen) {
      QVariantList w;
      for (const QString &t : z)
        w << (t.isEmpty() ? QVariant() : QVariant(t));
      werte << w;
    }
    TTransaktion t(b.Connection);
    QVariant erste;
    if (!Zeileneinfuegen(b.Gruppen, {QStringLiteral("name"), QStringLiteral("vorname"), QStringLiteral("ort"), QStringLiteral("bemerkungen")},
                         werte, &erste) ||
        !Adresssuchevormerken(b.Connection, erste.toInt()) || !t.bestaetigen())
      return {};
    QList<int> k;
    QSqlQuery q = m_d->Connection.neueAbfrage();
    if (m_d->Connection.ausfuehren(q, QStringLiteral("SELECT zaehler FROM gruppen WHERE zaehler >= ? ORDER BY zaehler"), {erste}))
      while (q.next())
        k << q.value(0).toInt();
    return k;
  }
  QSet<QPair<QByteArray, int>> alleTeile() {
    QSet<QPair<QByteArray, int>> t;
    QSqlQuery q = m_d->Connection.neueAbfrage();
    if (m_d->Connection.ausfuehren(q, QStringLiteral("SELECT trigramm, gruppennr FROM gruppentrigramme")))
      while (q.next())
        t.insert({q.value(0).toByteArray(), q.value(1).toInt()});
    return t;
  }

private slots:
  void initTestCase() {
    Meldungen::beantworterSetzen([](const Meldungsanfrage &) { return Antwort::Ok; });
    m_db = std::make_unique<Testdatenbank>();
    if (!m_db->bereit())
      return;
    m_d = std::make_unique<TDatenbank>();
    QVERIFY(m_d->Connection.verbinden(m_db->daten()));

    // 300 addresses of one to three words per column, some columns and remarks NULL, one long
    // remark; written directly, as another tool would.
    std::mt19937 zufall(4711);
    const auto zahl = [&](int n) { return int(zufall() % unsigned(n)); };
    QStringList zeilen;
    QVariantList werte;
    for (int i = 1; i <= 300; ++i) {
      TAdresse a;
      a.zaehler = i;
      for (qsizetype s = 0; s < Adresssuchspalten().size(); ++s) {
        QStringList teile;
        if (zahl(3) > 0)
          for (int w = 0, n = 1 + zahl(3); w < n; ++w)
            teile << kWoerter[zahl(int(kWoerter.size()))];
        a.spalten << teile.join(QLatin1Char(' '));
      }
      if (zahl(3) == 0) {
        a.ohneBemerkungen = false;
        a.bemerkungen = kWoerter[zahl(int(kWoerter.size()))] + QLatin1Char(' ') + kWoerter[zahl(int(kWoerter.size()))];
      }
      if (i == 300) {
        a.ohneBemerkungen = false;
        a.bemerkungen = QString(1200, QLatin1Char('-')) + QStringLiteral(" Anna Schmidt 🙂 Weiß");
      }
      QStringList fragen{QStringLiteral("?")};
      werte << i;
      for (const QString &s : std::as_const(a.spalten)) {
        fragen << QStringLiteral("?");
        werte << (s.isEmpty() ? QVariant() : QVariant(s));
      }
      fragen << QStringLiteral("?");
      werte << (a.ohneBemerkungen ? QVariant() : QVariant(a.bemerkungen));
      zeilen << QLatin1Char('(') + fragen.join(QLatin1Char(',')) + QLatin1Char(')');
      m_adressen << a;
    }
    QVERIFY2(m_d->Connection.aendern(QStringLiteral("INSERT INTO gruppen (zaehler, ") + Adresssuchspalten().join(QStringLiteral(", ")) +
                                         QStringLiteral(", bemerkungen) VALUES ") + zeilen.join(QLatin1Char(',')),
                                     werte) == 300,
             qPrintable(m_d->Connection.letzterFehler()));
    QVERIFY(Adresssucheergaenzen(m_d->Connection));
  }
  void init() { Meldungen::gezeigtLeeren(); }

  void teileVonJedemZeichen_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("teile");
    QTest::newRow("leer") << "" << QStringList{};
    QTest::newRow("vier") << "abcd" << QStringList{"abc", "bcd", "cd", "d"};
    QTest::newRow("jedes einmal") << "aaaa" << QStringList{"aaa", "aa", "a"};
    QTest::newRow("Umlaut") << "äbc" << QStringList{"äbc", "bc", "c"};
    // One character as the server counts, though two UTF-16 units.
    QTest::newRow("außerhalb UTF-16") << "x🙂yz" << QStringList{"x🙂y", "🙂yz", "yz", "z"};
  }
  void teileVonJedemZeichen() {
    QFETCH(QString, text);
    QFETCH(QStringList, teile);
    QList<QByteArray> erwartet;
    for (const QString &t : teile)
      erwartet << t.toUtf8();
    QCOMPARE(Suchtrigramme(text), erwartet);
  }

  // The hits as before the index, for words of every length, two words, umlauts and "ß".
  void trefferWieVorher_data() {
    QTest::addColumn<QString>("text");
    for (const char *t : {"müller", "MÜLLER", "strasse", "straße", "STRASSE", "weiß", "ß", "ss", "a", "x", "ab", "er", "ü",
                          "zo", "o'n", "100%", "%", "a_b", "_", "c:\\x", "\\", "🙂", "x🙂", "łódź", "josé", "anna schmidt",
                          "schmidt anna", "hauptstraße 12", "straße 12", " anna", "anna ", "ab müller", "er ab", "a b",
                          "nnaberg", "anna schmidt 🙂 weiß", "zzz", "mül ler"})
      QTest::newRow(t) << QString::fromUtf8(t);
  }
  void trefferWieVorher() {
    TESTDATENBANK(*m_db);
    QFETCH(QString, text);
    const Schluessel treffer = suchen(text);
    QCOMPARE(treffer, erwartet(text));
    QVERIFY(Meldungen::gezeigt().isEmpty());
  }

  // The search word is folded letter for letter as the server folds the stored text, for every
  // character there is (the server's case table is older than Qt's and has its own rules).
  void faltungWieDerServer() {
    TESTDATENBANK(*m_db);
    const QString sortierung = m_d->Connection
                                   .einzelwert(QStringLiteral("SELECT COLLATION_NAME FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() "
                                                              "AND TABLE_NAME = 'gruppen' AND COLUMN_NAME = 'name'"))
                                   .toString();
    QVERIFY(!sortierung.isEmpty());
    const QString zeichen = QStringLiteral("CONVERT(CHAR(`seq` USING utf32) USING utf8mb4) COLLATE ") + sortierung;
    // Every character the server folds into something else, with what it makes of it.
    QHash<uint, QString> server;
    QSqlQuery q = m_d->Connection.neueAbfrage();
    QVERIFY(m_d->Connection.ausfuehren(
        q, QStringLiteral("SELECT `seq`, `f` FROM (SELECT `seq`, %1 AS `f` FROM `seq_1_to_1114111` WHERE `seq` < 55296 OR `seq` > 57343) AS `z` "
                          "WHERE CAST(`f` AS BINARY) <> CAST(CONVERT(CHAR(`seq` USING utf32) USING utf8mb4) AS BINARY)")
               .arg(Suchtextfaltung(zeichen))));
    while (q.next())
      server.insert(q.value(0).toUInt(), q.value(1).toString());
    QVERIFY(server.size() > 600);
    QStringList abweichend;
    for (char32_t c = 1; c < 0x110000; ++c) {
      if (c >= 0xD800 && c <= 0xDFFF)
        continue;
      const QString einzeln = QString::fromUcs4(&c, 1);
      if (Suchtextfalten(einzeln) != server.value(uint(c), einzeln))
        abweichend << QStringLiteral("U+%1").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper();
    }
    QVERIFY2(abweichend.isEmpty(), qPrintable(abweichend.mid(0, 20).join(QStringLiteral(", "))));
  }

  // Capital sharp s and dotted capital I in the address and in the word: found as the letters
  // read, and wherever the server's own comparison of the column finds them.
  void besondereGrossbuchstaben_data() {
    QTest::addColumn<QString>("gespeichert");
    QTest::addColumn<QString>("gesucht");
    QTest::addColumn<bool>("gefunden");
    const QString strasse = QStringLiteral("GROẞE STRAẞE");
    QTest::newRow("GROẞE") << strasse << "GROẞE" << true;
    QTest::newRow("STRAẞE") << strasse << "STRAẞE" << true;
    QTest::newRow("große") << strasse << "große" << true;
    QTest::newRow("grosse") << strasse << "grosse" << true;
    QTest::newRow("GROSSE STRASSE") << strasse << "GROSSE STRASSE" << true;
    QTest::newRow("straße") << strasse << "straße" << true;
    QTest::newRow("grobe") << strasse << "grobe" << false;
    QTest::newRow("GIEẞEN") << "GIEẞEN" << "GIEẞEN" << true;
    QTest::newRow("gießen") << "GIEẞEN" << "gießen" << true;
    QTest::newRow("Gießen gespeichert") << "Gießen" << "GIEẞEN" << true;
    QTest::newRow("İlker") << "İlker" << "İlker" << true;
    QTest::newRow("ilker") << "İlker" << "ilker" << true;
    QTest::newRow("ILKER") << "İlker" << "ILKER" << true;
    QTest::newRow("ılker") << "İlker" << "ılker" << false;
    QTest::newRow("İzmir") << "İzmir" << "İzmir" << true;
    QTest::newRow("İZMİR") << "İzmir" << "İZMİR" << true;
    QTest::newRow("izmir") << "İzmir" << "izmir" << true;
    // A capital the server's table does not know keeps its case on both sides.
    QTest::newRow("Ⱥrne") << "Ⱥrne" << "Ⱥrne" << true;
  }
  void besondereGrossbuchstaben() {
    TESTDATENBANK(*m_db);
    QFETCH(QString, gespeichert);
    QFETCH(QString, gesucht);
    QFETCH(bool, gefunden);
    TTabelle &g = m_d->Gruppen;
    QVERIFY(g.oeffnen());
    TDatensatz neu = g.neuerDatensatz();
    neu.setzen(QStringLiteral("name"), gespeichert);
    const int k = g.einfuegen(neu).toInt();
    QVERIFY(k > 0);
    const bool drin = suchen(gesucht).contains(k);
    const bool wieLike = m_d->Connection
                             .einzelwert(QStringLiteral("SELECT COUNT(*) FROM gruppen WHERE zaehler = ? AND name LIKE CONCAT('%', ?, '%')"),
                                         {k, gesucht.section(QLatin1Char(' '), 0, 0)})
                             .toInt() > 0;
    QVERIFY(Zeilenloeschenwiejetzt(m_d->Connection, QStringLiteral("gruppen"), {k}).ok);
    QCOMPARE(drin, gefunden);
    if (wieLike && !gesucht.contains(QLatin1Char(' ')))
      QVERIFY2(drin, "Der Server findet das Wort in der Spalte, die Suche nicht.");
  }

  // Only blanks: no word is left, every address matches (the statement used to fail).
  void nurLeerzeichen() {
    TESTDATENBANK(*m_db);
    QCOMPARE(suchen(QStringLiteral(" ")).size(), 300);
    QVERIFY(Meldungen::gezeigt().isEmpty());
  }

  // Every way the program writes an address keeps its pieces, in the same transaction.
  void teileFolgenJedemSchreiben() {
    TESTDATENBANK(*m_db);
    TTabelle &g = m_d->Gruppen;
    QVERIFY(g.oeffnen());
    TDatensatz neu = g.neuerDatensatz();
    neu.setzen(QStringLiteral("name"), QStringLiteral("Quendolin"));
    neu.setzen(QStringLiteral("bemerkungen"), QStringLiteral("Groß"));
    const int k = g.einfuegen(neu).toInt();
    QVERIFY(k > 0);
    QCOMPARE(teile(k), sollteile(k));
    QCOMPARE(suchen(QStringLiteral("quendolin")), Schluessel{k});

    const TDatensatz vorher = *g.finden(k);
    TDatensatz geaendert = vorher;
    geaendert.setzen(QStringLiteral("name"), QStringLiteral("Zarathustra"));
    QVERIFY(g.aendern(geaendert, &vorher));
    QCOMPARE(teile(k), sollteile(k));
    QCOMPARE(suchen(QStringLiteral("quendolin")), Schluessel{});
    QCOMPARE(suchen(QStringLiteral("zarathustra")), Schluessel{k});

    // A write the caller's transaction takes back takes its pieces back too.
    {
      TTransaktion t(m_d->Connection);
      TDatensatz z = *g.finden(k);
      const TDatensatz z0 = z;
      z.setzen(QStringLiteral("ort"), QStringLiteral("Quakenbrück"));
      QVERIFY(g.aendern(z, &z0));
      QCOMPARE(suchen(QStringLiteral("quakenbrück")), Schluessel{k});
    }
    QCOMPARE(suchen(QStringLiteral("quakenbrück")), Schluessel{});
    QCOMPARE(teile(k), sollteile(k));

    // Columns outside the search text leave the pieces alone.
    const QSet<QPair<QByteArray, int>> stand = alleTeile();
    TDatensatz z = *g.finden(k);
    const TDatensatz z0 = z;
    z.setzen(QStringLiteral("typ"), QStringLiteral("Verein"));
    QVERIFY(g.aendern(z, &z0));
    QCOMPARE(alleTeile(), stand);

    // A write directly in SQL is followed by the routine itself.
    QVERIFY(m_d->Connection.aendern(QStringLiteral("UPDATE gruppen SET vorname = 'Yorick' WHERE zaehler = ?"), {k}) == 1);
    QVERIFY(Adresssucheaktualisieren(m_d->Connection, {k}));
    QCOMPARE(teile(k), sollteile(k));
    QCOMPARE(suchen(QStringLiteral("yorick zarathustra")), Schluessel{k});

    QVERIFY(Zeilenloeschenwiejetzt(m_d->Connection, QStringLiteral("gruppen"), {k}).ok);
    QCOMPARE(teile(k), Teile{});
    TDatensatz zwei = g.neuerDatensatz();
    zwei.setzen(QStringLiteral("name"), QStringLiteral("Wegda"));
    const int k2 = g.einfuegen(zwei).toInt();
    QVERIFY(!teile(k2).isEmpty());
    QCOMPARE(Zeilenloeschenwiejetzt(m_d->Connection, QStringLiteral("gruppen"), {k2}).geloescht.size(), 1);
    QCOMPARE(teile(k2), Teile{});
  }

  // Two workstations save the same address: B's save runs in a transaction that read before
  // A's save was committed, and keeps A's name change while it writes its own place.
  void zweiArbeitsplaetzeSpeichernDieselbeAdresse() {
    TESTDATENBANK(*m_db);
    TTabelle &ga = m_d->Gruppen;
    QVERIFY(ga.oeffnen());
    TDatensatz neu = ga.neuerDatensatz();
    neu.setzen(QStringLiteral("name"), QStringLiteral("Quastfeld"));
    const int k = ga.einfuegen(neu).toInt();
    QVERIFY(k > 0);

    TDatenbank b;
    QVERIFY(b.Connection.verbinden(m_db->daten()));
    QVERIFY(b.Gruppen.oeffnen());
    const TDatensatz bVorher = *b.Gruppen.finden(k);
    {
      TTransaktion t(b.Connection);
      QVERIFY(t.ok());
      QVERIFY(!b.Connection.einzelwert(QStringLiteral("SELECT COUNT(*) FROM gruppentrigramme WHERE gruppennr = ?"), {k}).isNull());

      const TDatensatz aVorher = *ga.finden(k);
      TDatensatz a = aVorher;
      a.setzen(QStringLiteral("name"), QStringLiteral("Zebra"));
      QVERIFY(ga.aendern(a, &aVorher));

      TDatensatz z = bVorher;
      z.setzen(QStringLiteral("ort"), QStringLiteral("Quastfeld-Nord"));
      QVERIFY(b.Gruppen.aendern(z, &bVorher));
      QVERIFY(t.bestaetigen());
    }
    QCOMPARE(teile(k), sollteile(k));
    QCOMPARE(suchen(QStringLiteral("quastfeld")), Schluessel{k});
    QCOMPARE(suchen(QStringLiteral("zebra")), Schluessel{k});
    QVERIFY(Zeilenloeschenwiejetzt(m_d->Connection, QStringLiteral("gruppen"), {k}).ok);
  }

  // What an existing installation runs once: the old search columns go, every address gets
  // the pieces the program would give it.
  void aenderungsdateiFuelltWieDasProgramm() {
    TESTDATENBANK(*m_db);
    // An address with a capital sharp s, whose pieces the search text of 0007 folded otherwise.
    TDatensatz neu = m_d->Gruppen.neuerDatensatz();
    neu.setzen(QStringLiteral("name"), QStringLiteral("GROẞE STRAẞE"));
    neu.setzen(QStringLiteral("bemerkungen"), QStringLiteral("Gießen"));
    QVERIFY(m_d->Gruppen.oeffnen() && m_d->Gruppen.einfuegen(neu).toInt() > 0);
    const QSet<QPair<QByteArray, int>> vomProgramm = alleTeile();
    QVERIFY(vomProgramm.size() > 1000);
    QVERIFY(m_db->sqlLaden(QStringLiteral("DROP TABLE gruppentrigramme;")));
    QVERIFY2(aenderungLaden(QStringLiteral("0004-adresssuche.sql")), qPrintable(m_db->fehler()));
    QVERIFY2(aenderungLaden(QStringLiteral("0007-adresssuche-trigramme.sql")), qPrintable(m_db->fehler()));
    QVERIFY2(aenderungLaden(QStringLiteral("0007-adresssuche-trigramme.sql")), qPrintable(m_db->fehler()));  // a second run changes nothing
    QVERIFY2(aenderungLaden(QStringLiteral("0009-adresssuche-grosses-eszett.sql")), qPrintable(m_db->fehler()));
    QVERIFY2(aenderungLaden(QStringLiteral("0009-adresssuche-grosses-eszett.sql")), qPrintable(m_db->fehler()));
    QCOMPARE(m_d->Connection.einzelwert(QStringLiteral("SELECT COUNT(*) FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() "
                                                       "AND TABLE_NAME = 'gruppen' AND COLUMN_NAME IN ('suchindex', 'suchlang')"))
                 .toInt(),
             0);
    QCOMPARE(alleTeile(), vomProgramm);
    QCOMPARE(suchen(QStringLiteral("anna schmidt")), erwartet(QStringLiteral("anna schmidt")));
  }
  // What an existing installation runs once: the addresses an import of the program before left
  // without pieces wait for them, and are found at once; the others do not wait.
  void aenderungsdateiMerktAdressenOhneTeileVor() {
    TESTDATENBANK(*m_db);
    QCOMPARE(m_d->Connection.aendern(QStringLiteral("INSERT INTO gruppen (zaehler, name) VALUES (4001, 'Ohneteile')")), 1);
    QVERIFY(m_db->sqlLaden(QStringLiteral("DROP TABLE gruppensuchnachtrag;")));
    QVERIFY2(aenderungLaden(QStringLiteral("0010-adresssuche-nachtrag.sql")), qPrintable(m_db->fehler()));
    QVERIFY2(aenderungLaden(QStringLiteral("0010-adresssuche-nachtrag.sql")), qPrintable(m_db->fehler()));  // a second run changes nothing
    QVERIFY2(aenderungLaden(QStringLiteral("0011-adresssuche-nachtragstext.sql")), qPrintable(m_db->fehler()));
    QVERIFY2(aenderungLaden(QStringLiteral("0011-adresssuche-nachtragstext.sql")), qPrintable(m_db->fehler()));
    QVERIFY2(aenderungLaden(QStringLiteral("0012-adresssuche-nachtragslisten.sql")), qPrintable(m_db->fehler()));
    QVERIFY2(aenderungLaden(QStringLiteral("0012-adresssuche-nachtragslisten.sql")), qPrintable(m_db->fehler()));
    // Every mark holds the text the program gives its address.
    QCOMPARE(m_d->Connection
                 .einzelwert(QStringLiteral("SELECT COUNT(*) FROM gruppensuchnachtrag AS n JOIN gruppen ON gruppen.zaehler = n.gruppennr "
                                            "WHERE NOT n.suchtext <=> CAST(CONCAT_WS(CHAR(31 USING utf8mb4), ") +
                             Adresssuchtextausdruck(QStringLiteral("gruppen")) + QStringLiteral(", ") +
                             Adressbemerkungsausdruck(QStringLiteral("gruppen")) + QStringLiteral(") AS BINARY)"))
                 .toInt(),
             0);
    const auto schluessel = [&](const QString &sql) {
      Schluessel k;
      QSqlQuery q = m_d->Connection.neueAbfrage();
      if (m_d->Connection.ausfuehren(q, sql))
        while (q.next())
          k << q.value(0).toInt();
      return k;
    };
    const Schluessel vorgemerkt = schluessel(QStringLiteral("SELECT gruppennr FROM gruppensuchnachtrag ORDER BY gruppennr"));
    QVERIFY(vorgemerkt.contains(4001));
    QCOMPARE(vorgemerkt, schluessel(QStringLiteral("SELECT zaehler FROM gruppen AS g WHERE NOT EXISTS "
                                                   "(SELECT 1 FROM gruppentrigramme AS t WHERE t.gruppennr = g.zaehler) ORDER BY zaehler")));
    QCOMPARE(suchen(QStringLiteral("ohneteile")), Schluessel{4001});
    Adresssuchenachtragen(m_d->Connection);
    QVERIFY(Adresssuchenachtragenabschliessen());
    QCOMPARE(wartend(), 0);
    QCOMPARE(suchen(QStringLiteral("ohneteile")), Schluessel{4001});
    QVERIFY(Zeilenloeschenwiejetzt(m_d->Connection, QStringLiteral("gruppen"), {4001}).ok);
  }

  // Addresses written without pieces (a large import) get theirs while the program is idle:
  // not inside another routine's open transaction, and all of them in the end.
  void nachtragImLeerlauf() {
    TESTDATENBANK(*m_db);
    const auto ohne = [&] {
      return m_d->Connection.einzelwert(QStringLiteral("SELECT COUNT(*) FROM gruppen AS g WHERE zaehler > 1000 AND NOT EXISTS "
                                                       "(SELECT 1 FROM gruppentrigramme AS t WHERE t.gruppennr = g.zaehler)"))
          .toInt();
    };
    QStringList zeilen;
    QVariantList werte;
    for (int i = 1001; i <= 1250; ++i) {
      zeilen << QStringLiteral("(?, ?, ?)");
      werte << i << QStringLiteral("Nachtrag %1").arg(i) << QStringLiteral("Lindenallee");
    }
    QCOMPARE(m_d->Connection.aendern(QStringLiteral("INSERT INTO gruppen (zaehler, name, strasse) VALUES ") + zeilen.join(QLatin1Char(',')),
                                     werte),
             250);
    QVERIFY(Adresssuchevormerken(m_d->Connection, 1001));
    Adresssuchenachtragen(m_d->Connection);
    QCOMPARE(ohne(), 250);
    {
      TTransaktion t(m_d->Connection);
      QTest::qWait(300);
      QCOMPARE(ohne(), 250);
      QVERIFY(t.bestaetigen());
    }
    QTRY_COMPARE_WITH_TIMEOUT(ohne(), 0, 20000);
    QVERIFY(Adresssuchenachtragenabschliessen());
    QCOMPARE(wartend(), 0);
    QCOMPARE(teile(1250), sollteile(1250));
    QCOMPARE(suchen(QStringLiteral("nachtrag 1111")), Schluessel{1111});
  }

  // Another workstation holds the pieces of one of the addresses locked for a while: the step
  // that meets the lock fails, and the idle work tries it again instead of leaving the rest
  // without pieces until the next start.
  void nachtragNachFremderSperre() {
    TESTDATENBANK(*m_db);
    QStringList zeilen;
    QVariantList werte;
    for (int i = 2001; i <= 2150; ++i) {
      zeilen << QStringLiteral("(?, ?)");
      werte << i << QStringLiteral("Sperre %1").arg(i);
    }
    QCOMPARE(m_d->Connection.aendern(QStringLiteral("INSERT INTO gruppen (zaehler, name) VALUES ") + zeilen.join(QLatin1Char(',')), werte),
             150);
    QVERIFY(Adresssuchevormerken(m_d->Connection, 2001));
    Fremdsitzung andere(m_db->daten());
    andere.senden(QStringLiteral("START TRANSACTION"));
    andere.senden(QStringLiteral("INSERT INTO gruppentrigramme (trigramm, gruppennr) VALUES ('zzz', 2050)"));
    QVERIFY(andere.warten());
    QCOMPARE(m_d->Connection.aendern(QStringLiteral("SET SESSION innodb_lock_wait_timeout = 1")), 0);
    Adresssuchenachtragen(m_d->Connection);
    QTest::qWait(2500);
    andere.senden(QStringLiteral("ROLLBACK"));
    QVERIFY(andere.warten());
    const auto ohne = [&] {
      return m_d->Connection.einzelwert(QStringLiteral("SELECT COUNT(*) FROM gruppen AS g WHERE zaehler > 2000 AND NOT EXISTS "
                                                       "(SELECT 1 FROM gruppentrigramme AS t WHERE t.gruppennr = g.zaehler)"))
          .toInt();
    };
    QTRY_COMPARE_WITH_TIMEOUT(ohne(), 0, 20000);
    QVERIFY(Adresssuchenachtragenabschliessen());
    QCOMPARE(m_d->Connection.aendern(QStringLiteral("SET SESSION innodb_lock_wait_timeout = DEFAULT")), 0);
    QCOMPARE(suchen(QStringLiteral("sperre 2050")), Schluessel{2050});
  }

  // Addresses another workstation imported, whose pieces nobody wrote yet, are found here at
  // once; the exact comparison still decides which of them match. Once the pieces are in, the
  // same rows are found.
  void importierteSofortGefunden() {
    TESTDATENBANK(*m_db);
    const QList<int> k = anderswoImportieren({{"Eibenholz", "Quirinus", "Neustrelitz", "Brief folgt"},
                                              {"Zackenberg", "Quirina", "Neuruppin", ""},
                                              {"Ödhaus", "", "Weißwasser", ""}});
    QCOMPARE(k.size(), 3);
    for (int g : k)
      QCOMPARE(teile(g), Teile{});
    const QList<QPair<QString, Schluessel>> faelle{{"eibenholz", {k[0]}},
                                                   {"quirin", {k[0], k[1]}},
                                                   {"neustrelitz quirinus", {k[0]}},
                                                   {"qu zackenberg", {k[1]}},
                                                   {"brief folgt", {k[0]}},
                                                   {"ÖDHAUS weisswasser", {k[2]}},
                                                   {"eibenholz zackenberg", {}},
                                                   {"zz", {}}};
    const auto pruefen = [&] {
      for (const auto &[text, treffer] : faelle) {
        Schluessel neu;
        for (int g : suchen(text))
          if (k.contains(g))
            neu << g;
        QVERIFY2(neu == treffer, qPrintable(text));
      }
      // The other addresses are found as before.
      QCOMPARE(suchen(QStringLiteral("anna schmidt")), erwartet(QStringLiteral("anna schmidt")));
    };
    pruefen();
    if (QTest::currentTestFailed())
      return;
    Adresssuchenachtragen(m_d->Connection);
    QVERIFY(Adresssuchenachtragenabschliessen());
    QCOMPARE(wartend(), 0);
    for (int g : k)
      QCOMPARE(teile(g), sollteile(g));
    pruefen();
    for (int g : k)
      QVERIFY(Zeilenloeschenwiejetzt(m_d->Connection, QStringLiteral("gruppen"), {g}).ok);
  }

  // The addresses waiting for their pieces are candidates of a search only where their import's
  // lists hold every piece it looks up (a large import leaves a hundred thousand and more for
  // minutes, each compared otherwise), on both sides of the end of a range of keys. A mark whose
  // list the search did not read (an import committed after its look) and a mark of an older
  // program without a text keep their address a candidate; an older program's mark with a text
  // is compared with it. An address renamed while it waits is found by its new name alone. The
  // lists go when none of their marks is left.
  void wartendeNurMitDenWoertern() {
    TESTDATENBANK(*m_db);
    const int naechster = m_d->Connection.einzelwert(QStringLiteral("SELECT COALESCE(MAX(zaehler), 0) + 1 FROM gruppen")).toInt();
    const int grenze = ((naechster >> 16) + 1) << 16;
    QCOMPARE(m_d->Connection.aendern(QStringLiteral("ALTER TABLE gruppen AUTO_INCREMENT = %1").arg(grenze - 2)), 0);
    const QList<int> k = anderswoImportieren({{"Eibenholz", "Quirinus", "Neustrelitz", "Brief folgt"},
                                              {"Zackenberg", "Quirina", "Neuruppin", ""},
                                              {"Ödhaus", "", "Weißwasser", ""}});
    QCOMPARE(k, (QList<int>{grenze - 2, grenze - 1, grenze}));
    QCOMPARE(wartend(), 3);
    const auto kandidaten = [&](const QString &text) {
      const QStringList woerter = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
      const TSuchkandidaten c = Adresssuchkandidaten(m_d->Connection, woerter, QStringLiteral("c"));
      Schluessel neu;
      QSqlQuery q = m_d->Connection.neueAbfrage();
      if (!c.fehler.isEmpty() || !m_d->Connection.ausfuehren(q, QStringLiteral("SELECT `c`.`zaehler` FROM ") + c.sql, c.werte))
        return Schluessel{-1};
      while (q.next())
        if (const int g = q.value(0).toInt(); k.contains(g))
          neu << k.indexOf(g);
      std::sort(neu.begin(), neu.end());
      return neu;
    };
    const QList<QPair<QString, Schluessel>> faelle{{"eibenholz", {0}},
                                                   {"quirin", {0, 1}},
                                                   {"QUIRINA", {1}},
                                                   {"neustrelitz quirinus", {0}},
                                                   {"q zackenberg", {1}},
                                                   {"ne", {0, 1}},
                                                   {"ne ru", {1}},
                                                   {"brief folgt", {0}},
                                                   {"weißwasser", {2}},
                                                   {"ÖDHAUS weisswasser", {2}},
                                                   {"eibenholz zackenberg", {}},
                                                   {"zz", {}}};
    for (const auto &[text, erwartet] : faelle)
      QVERIFY2(kandidaten(text) == erwartet, qPrintable(text));

    // A damaged list leaves nothing out: the addresses of its import are compared one by one.
    QVERIFY(m_d->Connection.aendern(QStringLiteral("UPDATE gruppensuchnachtragteile SET gruppen = CONCAT(gruppen, X'80')")) > 0);
    QCOMPARE(kandidaten(QStringLiteral("eibenholz")), (Schluessel{0, 1, 2}));
    QCOMPARE(suchen(QStringLiteral("eibenholz")), Schluessel{k[0]});
    QVERIFY(m_d->Connection.aendern(QStringLiteral("UPDATE gruppensuchnachtragteile SET gruppen = LEFT(gruppen, LENGTH(gruppen) - 1)")) > 0);
    QCOMPARE(kandidaten(QStringLiteral("eibenholz")), Schluessel{0});

    // Marks of an older program: with a text, and without.
    QCOMPARE(m_d->Connection.aendern(QStringLiteral("UPDATE gruppensuchnachtrag SET liste = 0, suchtext = ? WHERE gruppennr = ?"),
                                     {QStringLiteral("ödhaus\x1fweisswasser").toUtf8(), k[2]}),
             1);
    QCOMPARE(kandidaten(QStringLiteral("eibenholz")), Schluessel{0});
    QCOMPARE(kandidaten(QStringLiteral("weisswasser")), Schluessel{2});
    QCOMPARE(m_d->Connection.aendern(QStringLiteral("UPDATE gruppensuchnachtrag SET suchtext = NULL WHERE gruppennr = ?"), {k[2]}), 1);
    QCOMPARE(kandidaten(QStringLiteral("eibenholz")), (Schluessel{0, 2}));
    QCOMPARE(suchen(QStringLiteral("eibenholz")), Schluessel{k[0]});
    // A mark of a list the search did not read.
    QCOMPARE(m_d->Connection.aendern(QStringLiteral("UPDATE gruppensuchnachtrag SET liste = liste + 1 WHERE gruppennr = ?"), {k[1]}), 1);
    QCOMPARE(kandidaten(QStringLiteral("eibenholz")), (Schluessel{0, 1, 2}));
    QCOMPARE(suchen(QStringLiteral("eibenholz")), Schluessel{k[0]});

    TTabelle &g = m_d->Gruppen;
    QVERIFY(g.oeffnen());
    const TDatensatz vorher = *g.finden(k[0]);
    TDatensatz z = vorher;
    z.setzen(QStringLiteral("name"), QStringLiteral("Yggdrasil"));
    QVERIFY(g.aendern(z, &vorher));
    QCOMPARE(wartend(), 3);
    QCOMPARE(suchen(QStringLiteral("yggdrasil")), Schluessel{k[0]});
    QCOMPARE(suchen(QStringLiteral("eibenholz")), Schluessel{});
    QVERIFY(Meldungen::gezeigt().isEmpty());
    for (int a : k)
      QVERIFY(Zeilenloeschenwiejetzt(m_d->Connection, QStringLiteral("gruppen"), {a}).ok);
    Adresssuchenachtragen(m_d->Connection);
    QVERIFY(Adresssuchenachtragenabschliessen());
    QCOMPARE(wartend(), 0);
    QCOMPARE(m_d->Connection.einzelwert(QStringLiteral("SELECT COUNT(*) FROM gruppensuchnachtragteile")).toInt(), 0);
  }

  // A program that runs takes up what another workstation's import left waiting, without an
  // import of its own or a new start: the importing program may end first.
  void laufendesProgrammNimmtWartendeAuf() {
    TESTDATENBANK(*m_db);
    Adresssuchenachtragen(m_d->Connection);  // at its start, nothing waits
    QTest::qWait(200);
    const QList<int> k = anderswoImportieren({{"Fernimport", "Erster", "", ""}, {"Fernimport", "Zweiter", "", ""}});
    QCOMPARE(k.size(), 2);
    QTRY_COMPARE_WITH_TIMEOUT(wartend(), 0, 20000);
    QVERIFY(Adresssuchenachtragenabschliessen());
    // The other workstation's lists go with its last waiting address.
    QCOMPARE(m_d->Connection.einzelwert(QStringLiteral("SELECT COUNT(*) FROM gruppensuchnachtragteile")).toInt(), 0);
    for (int g : k)
      QCOMPARE(teile(g), sollteile(g));
    QCOMPARE(suchen(QStringLiteral("zweiter fernimport")), Schluessel{k[1]});
    for (int g : k)
      QVERIFY(Zeilenloeschenwiejetzt(m_d->Connection, QStringLiteral("gruppen"), {g}).ok);
  }

  // Another workstation renames an address while its pieces are written here, by the idle work
  // or by a write of the address: the address ends with the pieces of the name it holds.
  void umbenennenWaehrendDerTeile_data() {
    QTest::addColumn<bool>("imLeerlauf");
    QTest::addColumn<int>("k");
    QTest::newRow("Leerlauf") << true << 3001;
    QTest::newRow("Schreiben") << false << 3002;
  }
  void umbenennenWaehrendDerTeile() {
    TESTDATENBANK(*m_db);
    QFETCH(bool, imLeerlauf);
    QFETCH(int, k);
    QCOMPARE(m_d->Connection.aendern(QStringLiteral("INSERT INTO gruppen (zaehler, name) VALUES (?, 'Altmann')"), {k}), 1);
    if (imLeerlauf)
      QVERIFY(Adresssuchevormerken(m_d->Connection, k));
    // The rename as the other program writes it: the row and its pieces in one transaction.
    QStringList neueTeile;
    for (const QByteArray &t : Suchtrigramme(Suchtextfalten(QStringLiteral("Neumeier"))))
      neueTeile << QStringLiteral("('%1', %2)").arg(QString::fromLatin1(t)).arg(k);
    Fremdsitzung andere(m_db->daten());
    bool umbenannt = false;
    // Between this write's read of the text and its read of the pieces.
    TVerbindung::beobachterSetzen([&](TVerbindung &v, const QString &sql) {
      if (umbenannt || &v != &m_d->Connection || !sql.contains(QLatin1String("FROM `gruppentrigramme`")) ||
          !sql.contains(QLatin1String("FOR UPDATE")))
        return;
      umbenannt = true;
      andere.senden(QStringLiteral("START TRANSACTION"));
      andere.senden(QStringLiteral("UPDATE gruppen SET name = 'Neumeier' WHERE zaehler = %1").arg(k));
      andere.senden(QStringLiteral("DELETE FROM gruppentrigramme WHERE gruppennr = %1").arg(k));
      andere.senden(QStringLiteral("INSERT INTO gruppentrigramme (trigramm, gruppennr) VALUES ") + neueTeile.join(QLatin1Char(',')));
      andere.senden(QStringLiteral("COMMIT"));
      andere.warten(1000);  // all of it, unless it waits for a lock of this write
    });
    const auto beobachterWeg = qScopeGuard([] { TVerbindung::beobachterSetzen({}); });
    bool geschrieben;
    if (imLeerlauf) {
      Adresssuchenachtragen(m_d->Connection);
      geschrieben = Adresssuchenachtragenabschliessen();
    } else {
      geschrieben = Adresssucheaktualisieren(m_d->Connection, {k});
    }
    TVerbindung::beobachterSetzen({});
    QVERIFY(geschrieben);
    QVERIFY(umbenannt);
    QVERIFY(andere.warten());
    QCOMPARE(andere.fehler(), QStringList{});
    QCOMPARE(m_d->Connection.einzelwert(QStringLiteral("SELECT name FROM gruppen WHERE zaehler = ?"), {k}).toString(), QStringLiteral("Neumeier"));
    QCOMPARE(teile(k), sollteile(k));
    QCOMPARE(suchen(QStringLiteral("neumeier")), Schluessel{k});
    QCOMPARE(suchen(QStringLiteral("altmann")), Schluessel{});
    QCOMPARE(wartend(), 0);
    QVERIFY(Zeilenloeschenwiejetzt(m_d->Connection, QStringLiteral("gruppen"), {k}).ok);
  }
};

QTEST_MAIN(TestAdresssuche)
#include "tst_adresssuche.moc"
