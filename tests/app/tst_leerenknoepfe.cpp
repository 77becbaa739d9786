#include "Bildschirmfoto.h"
#include "Eingabe.h"
#include "Testdatenbank.h"
#include "addresses/Adressroutinen.h"
#include "addresses/Gruppenstammdatenunit2.h"
#include "core/Datenbanken.h"
#include "core/Konfiguration.h"
#include "core/Programmordner.h"
#include "platform/Meldungen.h"
#include "platform/Uhr.h"
#include "tours/Fuehrung.h"
#include "components/Searchedit.h"
#include "tours/Fuehrunggruppe.h"
#include "resources/Themenliste.h"

#include <QComboBox>
#include <QLayout>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <functional>
#include <memory>

// A window opened as the user reaches it: the field the user starts from, the part of the window
// Tab is followed through, and which of its buttons empty a field (by name).
struct TGeoeffnet {
  std::shared_ptr<QWidget> fenster;
  QWidget *start = nullptr;
  QWidget *bereich = nullptr;
  QRegularExpression leerenknoepfe;
};
using Fensteroeffnen = std::function<TGeoeffnet()>;
Q_DECLARE_METATYPE(Fensteroeffnen)

namespace {

const char *kDaten = R"SQL(
DELETE FROM fuehrungen; DELETE FROM themen; DELETE FROM gruppen; DELETE FROM angebote; DELETE FROM zahlungsarten;
DELETE FROM nutzerhistorie; DELETE FROM plz; DELETE FROM unterthemen;
INSERT INTO angebote (zaehler, name) VALUES (1, 'Führungen');
INSERT INTO zahlungsarten (zahlungsart) VALUES ('bar'), ('Rechnung');
INSERT INTO themen (zaehler, thema, fuehrungsplanungstitel, preis, angebot) VALUES (1, 'Rundgang Altstadt', 'Altstadt', 5, 1);
INSERT INTO unterthemen (zaehler, titel, thema) VALUES (1, 'Für Kinder', 1);
INSERT INTO gruppen (zaehler, institution, organisation, strassedienst, plzdienst, ortdienst) VALUES
 (10, 1, 'Lessing-Schule', 'Schulweg 3', '10115', 'Berlin');
INSERT INTO fuehrungen (zaehler, von, bis, themennr, gruppennr, teilnehmerzahl, preis) VALUES
 (100, '2026-05-11 10:00', '2026-05-11 11:30', 1, 10, 20, 5);
)SQL";

// The column names of the editor's fields and the names of its buttons.
QString name(const QWidget *w) {
  for (const char *endung : {"edit", "combo", "memo", "check"})
    if (w->objectName().endsWith(QLatin1String(endung)))
      return w->objectName().chopped(qstrlen(endung));
  return w->objectName();
}

} // namespace

class TestLeerenknoepfe : public QObject {
  Q_OBJECT
  Testdatenbank m_db;
  TDatenbank m_modul;
  QTemporaryDir m_ordner;

  // A new school in the address editor, at its own size, on the page of the field.
  static TGeoeffnet neueSchule(const char *feld) {
    const int neu = Gruppeanlegen(false, false);
    if (neu <= 0)
      return {};
    auto e = std::make_shared<TGruppenstammdaten2>(nullptr, neu);
    e->neuerDatensatz = true;
    e->show();
    QWidget *start = e->feld(QString::fromLatin1(feld));
    seiteZeigen(start);
    return {e, start, e->Seiten->currentWidget(), QRegularExpression(QStringLiteral("leeren$"))};
  }
  // Tour 100 of the school, at the user's size, every optional field shown.
  static TGeoeffnet fuehrung(bool gruppenseite) {
    auto f = std::make_shared<TFuehrungen>(100);
    f->resize(1280, 800);
    f->show();
    if (gruppenseite) {
      seiteZeigen(f->Gruppenteil->Namefeld);
      return {f, f->Gruppenteil->Namefeld, f->Gruppenseite, QRegularExpression(QStringLiteral("^SpeedButton1[45]$"))};
    }
    return {f, f->beginnzeitbox, f->GewaehltesAngebotbox,
            QRegularExpression(QStringLiteral("leerenbutton$|^Subthemaentfernenbutton$"))};
  }

  // The topic list on its page "Thema", the first topic chosen.
  static TGeoeffnet thema() {
    auto t = std::make_shared<TThemenliste>();
    t->show();
    QWidget *start = t->editor(QStringLiteral("honorarprostunde"));
    if (!start)
      return {};
    seiteZeigen(start);
    return {t, start, t->Seiten->currentWidget(), QRegularExpression(QStringLiteral("^Farbeleerenknopf$"))};
  }

private slots:
  void initTestCase() {
    QVERIFY(m_ordner.isValid());
    qputenv("VELMOR_REGISTRY_DATEI", m_ordner.filePath("registry.json").toUtf8());
    Programmordnersetzen(m_ordner.path());
    Uhr::setzen(QDateTime(QDate(2026, 5, 4), QTime(9, 0)));
    Meldungen::beantworterSetzen([](const Meldungsanfrage &) { return Antwort::Nein; });
    if (m_db.bereit())
      QVERIFY(m_modul.Connection.verbinden(m_db.daten()));
  }
  void cleanupTestCase() {
    Uhr::setzen({});
    Programmordnersetzen({});
    Meldungen::beantworterSetzen({});
    Konfig = TKonfig();
  }
  void init() {
    Konfig = TKonfig();
    Konfig.Benutzernr = 1;
    Konfig.vollstaendigerbenutzername = QStringLiteral("Anna Admin");
    Konfig.benutzergruppenverwschreiben = Konfig.benutzerfuehrungenschreiben = true;
    Konfig.FuehrungKategorieanzeigen = Konfig.FuehrungTypanzeigen = Konfig.FuehrungBezirkanzeigen = true;
    Konfig.FuehrungHonorarmittelanzeigen = Konfig.FuehrungGruppenAufmerksamanzeigen = true;
    Konfig.FuehrungAltersstrukturFeldname = QStringLiteral("Altersstruktur");
    if (m_db.bereit())
      QVERIFY(m_db.sqlLaden(kDaten));
  }

  // Tab from the first field through a part of the window reaches its fields (and the buttons
  // that act on them), never the small button beside a field that empties it: those are for
  // the mouse and take no focus. Where given, the order is compared whole.
  void tabGehtVonFeldZuFeld_data() {
    QTest::addColumn<Fensteroeffnen>("oeffnen");
    QTest::addColumn<int>("anzahl");        // buttons that empty a field
    QTest::addColumn<QStringList>("folge");  // empty: not compared
    QTest::newRow("Adressenstammdaten: Stammdaten")
        << Fensteroeffnen([] { return neueSchule("anrede"); }) << 5
        << QStringList{"anrede", "titel", "vorname", "name", "suffix", "briefanrede", "Anredegenerierenbutton", "strasse", "plz", "ort",
                       "land", "region", "staat", "geburtsdatum", "geberinnerung", "telefon", "handy", "fax", "email", "emailbutton",
                       "homepage", "homepagebutton", "organisation", "organisation2", "position", "abteilung", "amtsbezeichnung",
                       "strassedienst", "plzdienst", "ortdienst", "landdienst", "regiondienst", "staatdienst", "teldienst", "tel2dienst",
                       "handydienst", "faxdienst", "email1dienst", "email1dienstbutton", "email2dienst", "email2dienstbutton",
                       "homepagedienst", "homepagedienstbutton", "Institutionradio"};
    QTest::newRow("Adressenstammdaten: Details")
        << Fensteroeffnen([] { return neueSchule("bemerkungen"); }) << 5
        << QStringList{"bemerkungen", "aufmerksamdurch", "zahlungsart", "schulnr", "schulform", "medienressor", "ausschuesse", "partei",
                       "zuentscheiden", "tabu", "sprache", "webimport"};
    QTest::newRow("Führung bearbeiten: gewähltes Angebot") << Fensteroeffnen([] { return fuehrung(false); }) << 7 << QStringList{};
    QTest::newRow("Führung bearbeiten: Gruppe") << Fensteroeffnen([] { return fuehrung(true); }) << 2 << QStringList{};
    QTest::newRow("Themen: Farbe") << Fensteroeffnen([] { return thema(); }) << 1 << QStringList{};
  }
  void tabGehtVonFeldZuFeld() {
    TESTDATENBANK(m_db);
    QFETCH(Fensteroeffnen, oeffnen);
    QFETCH(int, anzahl);
    QFETCH(QStringList, folge);
    const TGeoeffnet g = oeffnen();
    QVERIFY(g.fenster && g.start && g.bereich);
    QVERIFY(QTest::qWaitForWindowActive(g.fenster.get()));

    QList<QToolButton *> knoepfe;
    for (QToolButton *b : g.bereich->findChildren<QToolButton *>())
      if (g.leerenknoepfe.match(b->objectName()).hasMatch())
        knoepfe << b;
    QCOMPARE(knoepfe.size(), anzahl);

    QList<QWidget *> besucht;
    QStringList namen;
    for (QWidget *w : tabfolge(g.start)) {
      // An editable combo box's line edit answers for its box.
      if (auto *c = qobject_cast<QComboBox *>(w->parentWidget()); c && c->lineEdit() == w)
        w = c;
      if (g.bereich->isAncestorOf(w)) {
        besucht << w;
        namen << name(w);
      }
    }
    for (QToolButton *b : std::as_const(knoepfe)) {
      QVERIFY2(b->isVisible(), qPrintable(b->objectName()));
      QVERIFY2(!besucht.contains(b), qPrintable(namen.join(' ')));
      QCOMPARE(b->focusPolicy(), Qt::NoFocus);
      // The field the button empties (its left neighbour) is on the way.
      QWidget *feld = nullptr;
      for (QLayout *l : b->parentWidget()->findChildren<QLayout *>())
        if (l->indexOf(b) > 0)
          feld = l->itemAt(l->indexOf(b) - 1)->widget();
      QVERIFY2(feld && besucht.contains(feld), qPrintable(b->objectName()));
    }
    if (!folge.isEmpty())
      QCOMPARE(namen, folge);
  }
};

QTEST_MAIN(TestLeerenknoepfe)
#include "tst_leerenknoepfe.moc"
