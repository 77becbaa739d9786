/*
 * Tests saved views: Formulareinstellungenspeichern writes the state of a window's named controls
 * to the registry, Formulareinstellungenladen writes it back, and Formulareinstellungenauflisten
 * and Formulareinstellungenloeschen list and remove views. The registry is redirected to a JSON
 * file in a temporary directory, and that file is deleted before each test. Most tests save from
 * one Testfenster, let it go out of scope, build a fresh one and load into it. They then compare
 * control values, stored keys, and the handler count that change signals raise.
 */
#include "components/TMSDBFalkonGrid.h"
#include "components/TMSSpaltenwahl.h"
#include "components/formsave.h"
#include "platform/Listenfenster.h"
#include "platform/Meldungen.h"
#include "platform/RadioGroup.h"
#include "platform/Registry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QToolButton>
#include <QtTest>

// Stands in for the data grid: the saved-view code reaches it only through these two methods.
class Testgrid : public QWidget {
  Q_OBJECT
public:
  struct Spalte {
    QString feld;
    int breite = 64;
    int tag = 0;
    QString kopf;
    int ausrichtung = 0;
  };
  QList<Spalte> spalten;
  QString titel;
  int zeilenhoehe = 20;
  bool umbruch = false;
  // Holds the last map passed to layoutAnwenden, so tests can see exactly what the loader sent;
  // anwendungen counts those calls.
  QVariantMap angewendet;
  int anwendungen = 0;

  explicit Testgrid(int anzahl, QWidget *eltern = nullptr) : QWidget(eltern) {
    for (int i = 0; i < anzahl; ++i)
      spalten.append({QStringLiteral("feld%1").arg(i), 64, 0, QStringLiteral("Spalte %1").arg(i), 0});
  }
  QStringList reihenfolge() const {
    QStringList l;
    for (const Spalte &s : spalten)
      l << s.feld;
    return l;
  }
  // Lists the columns in their current order, with Pos and DefIdx both equal to the index. It also
  // reports sortsettings, which the first test expects the loader not to send back.
  Q_INVOKABLE QVariantMap layoutLesen() const {
    QVariantMap m{{"PrintSettings.TitleText", titel}, {"defaultrowheight", zeilenhoehe}, {"wordwrap", umbruch},
                  {"differentrowcolor", true}, {"sortsettings", "x"}, {"PrintGitternetz", false}};
    QVariantList l;
    for (int i = 0; i < spalten.size(); ++i)
      l << QVariantMap{{"Fieldname", spalten[i].feld}, {"width", spalten[i].breite}, {"Pos", i}, {"DefIdx", i},
                       {"tag", spalten[i].tag}, {"name", "c" + spalten[i].feld}, {"header", spalten[i].kopf},
                       {"HeaderAlignment", 0}, {"Alignment", spalten[i].ausrichtung}};
    m.insert("spalten", l);
    return m;
  }
  // Only keys present in m are applied, so a partial map leaves the other settings as they were.
  // Columns named in m's list move to the front in that order. Their width, tag and alignment come
  // from the entry, with 0 when missing, and the header is kept when the entry has none. For
  // example, columns a,b,c with the list [c,a] become c,a,b.
  Q_INVOKABLE void layoutAnwenden(const QVariantMap &m) {
    angewendet = m;
    ++anwendungen;
    if (m.contains("PrintSettings.TitleText"))
      titel = m.value("PrintSettings.TitleText").toString();
    if (m.contains("defaultrowheight"))
      zeilenhoehe = m.value("defaultrowheight").toInt();
    if (m.contains("wordwrap"))
      umbruch = m.value("wordwrap").toBool();
    QList<Spalte> neu;
    for (const QVariant &v : m.value("spalten").toList()) {
      const QVariantMap s = v.toMap();
      for (int i = 0; i < spalten.size(); ++i) {
        if (spalten[i].feld == s.value("Fieldname").toString()) {
          Spalte sp = spalten.takeAt(i);
          sp.breite = s.value("width").toInt();
          sp.tag = s.value("tag").toInt();
          sp.kopf = s.value("header", sp.kopf).toString();
          sp.ausrichtung = s.value("Alignment").toInt();
          neu << sp;
          break;
        }
      }
    }
    // Names in m that match no column are skipped, and unlisted columns keep their relative order
    // behind the listed ones.
    spalten = neu + spalten;
  }
};

// Holds one integer that is reachable through the Qt property Positionwidth; the tests expect it
// to survive a save and load.
class Testplaner : public QWidget {
  Q_OBJECT
  Q_PROPERTY(int Positionwidth READ positionwidth WRITE setPositionwidth)
public:
  using QWidget::QWidget;
  int positionwidth() const { return m_breite; }
  void setPositionwidth(int b) { m_breite = b; }

private:
  int m_breite = 40;
};

// A list window with every kind of control that takes part in saved views.
struct Testfenster {
  QDialog fenster;
  QLineEdit *filter, *ort, *geheim, *ohneName;
  QDateEdit *datum;
  QCheckBox *check1, *check2;
  QComboBox *combo, *editierbar;
  QListWidget *checkliste, *normaleListe;
  TRadioGroup *radio;
  Testgrid *grid, *grid1;
  Testplaner *planer;
  int handler = 0;

  // The default item texts contain a slash, a backslash and non-ASCII letters, which must survive
  // as parts of registry key names.
  explicit Testfenster(int comboEintraege = 3, QStringList listentexte = {"Zentrale", "Nord/Süd", "A\\B", "Außenstelle"}) {
    fenster.setObjectName("Fuehrungsliste");
    auto *l = new QVBoxLayout(&fenster);
    filter = new QLineEdit(&fenster);
    filter->setObjectName("Filteredit");
    auto *gruppe = new QGroupBox("Gruppenfilter", &fenster);
    auto *gl = new QVBoxLayout(gruppe);
    // Ortedit sits inside a group box, yet the first test finds its key directly under the
    // window's key.
    ort = new QLineEdit(gruppe);
    ort->setObjectName("Ortedit");
    gl->addWidget(ort);
    geheim = new QLineEdit("vorgabe", &fenster);
    geheim->setObjectName("Geheim");
    // This edit has no object name, and the tests expect its text to be left alone on load.
    ohneName = new QLineEdit("ohne", &fenster);
    datum = new QDateEdit(QDate(2020, 1, 1), &fenster);
    datum->setObjectName("Dateedit1");
    datum->setDisplayFormat("dd.MM.yyyy");
    check1 = new QCheckBox("stornierte", &fenster);
    check1->setObjectName("CheckBox1");
    check2 = new QCheckBox("abgesagte", &fenster);
    check2->setObjectName("CheckBox2");
    check2->setChecked(true);
    combo = new QComboBox(&fenster);
    combo->setObjectName("Themabox");
    for (int i = 0; i < comboEintraege; ++i)
      combo->addItem(QStringLiteral("Thema %1").arg(i));
    editierbar = new QComboBox(&fenster);
    editierbar->setObjectName("Sprachbox");
    editierbar->setEditable(true);
    editierbar->addItems({"deutsch", "englisch"});
    checkliste = new QListWidget(&fenster);
    checkliste->setObjectName("Herkunftchecklistbox");
    for (const QString &t : listentexte) {
      auto *it = new QListWidgetItem(t, checkliste);
      it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
      it->setCheckState(Qt::Unchecked);
    }
    normaleListe = new QListWidget(&fenster);
    normaleListe->setObjectName("Liste");
    normaleListe->addItems({"x", "y"});
    radio = new TRadioGroup("personenbezogene Filterung", &fenster);
    radio->setObjectName("RadioGroup1");
    radio->setItems({"meine", "nicht zugeordnete", "angelegte", "alle"});
    radio->setItemIndex(3);
    grid = new Testgrid(30, &fenster);
    grid->setObjectName("Grid1");
    grid1 = new Testgrid(1, &fenster);
    grid1->setObjectName("Einspaltig");
    planer = new Testplaner(&fenster);
    planer->setObjectName("Planner1");
    for (QWidget *w : QList<QWidget *>{filter, gruppe, geheim, ohneName, datum, check1, check2, combo, editierbar, checkliste,
                                       normaleListe, radio, grid, grid1, planer})
      l->addWidget(w);

    // Every control that loading writes to bumps handler on change. The tests expect handler to be
    // 0 after a load, so loaded values must not reach these connections.
    auto zaehlen = [this] { ++handler; };
    for (QLineEdit *e : {filter, ort, geheim})
      QObject::connect(e, &QLineEdit::textChanged, zaehlen);
    QObject::connect(datum, &QDateEdit::dateChanged, zaehlen);
    for (QCheckBox *c : {check1, check2})
      QObject::connect(c, &QCheckBox::toggled, zaehlen);
    for (QComboBox *c : {combo, editierbar})
      QObject::connect(c, &QComboBox::currentIndexChanged, zaehlen);
    QObject::connect(checkliste, &QListWidget::itemChanged, zaehlen);
    QObject::connect(radio, &TRadioGroup::itemIndexGeaendert, zaehlen);
  }

  QList<bool> haken() const {
    QList<bool> h;
    for (int i = 0; i < checkliste->count(); ++i)
      h << (checkliste->item(i)->checkState() == Qt::Checked);
    return h;
  }
  // Sets the tick states by position; h must not be longer than the list.
  void haken(const QList<bool> &h) {
    for (int i = 0; i < h.size(); ++i)
      checkliste->item(i)->setCheckState(h[i] ? Qt::Checked : Qt::Unchecked);
  }
};

class TestFormsave : public QObject {
  Q_OBJECT
  QTemporaryDir m_dir;

  // Moves every control away from its default. The filter text contains a quote and a percent
  // sign, and the text set for geheim must never reach the file.
  static void werteSetzen(Testfenster &f) {
    f.filter->setText("Schule 'Nord' 100%");
    f.ort->setText("Köln");
    f.geheim->setText("nicht speichern");
    f.datum->setDate(QDate(2024, 3, 5));
    f.check1->setChecked(true);
    f.check2->setChecked(false);
    f.combo->setCurrentIndex(2);
    f.editierbar->setCurrentIndex(1);
    f.haken({false, true, true, false});
    f.radio->setItemIndex(1);
    f.planer->setPositionwidth(123);
    f.grid->titel = "Angebotsliste";
    f.grid->zeilenhoehe = 31;
    f.grid->umbruch = true;
  }

private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    // The variable is set before any TRegistry exists, so every registry access in these tests
    // goes to the temporary file.
    qputenv("VELMOR_REGISTRY_DATEI", m_dir.filePath("registry.json").toUtf8());
    // Every message is answered with Ok, so no prompt blocks a test.
    Meldungen::beantworterSetzen([](const Meldungsanfrage &) { return Antwort::Ok; });
  }
  void init() {
    // Each test starts without stored views and with an empty record of shown messages.
    QFile::remove(m_dir.filePath("registry.json"));
    Meldungen::gezeigtLeeren();
  }

  void speichernUndLadenJederArt() {
    {
      Testfenster f;
      werteSetzen(f);
      // The exclusion entry is upper case while the object name is Geheim, and the check below
      // finds no Geheim key.
      const QStringList auslassen{"GEHEIM"};
      // The last argument true stores the base view; auflistenUndLoeschen shows the name being
      // listed alongside it as "(default)" followed by the name.
      QVERIFY(Formulareinstellungenspeichern(&f.fenster, "von, name", "Basis", &auslassen, true));
    }
    TRegistry r;
    QVERIFY(r.KeyExists("\\SOFTWARE\\Torvelde-Software\\velmor\\Fuehrungsliste\\Filteredit"));
    // This path differs from the others only in letter case, and it names an edit that sits in a
    // group box: key lookup ignores case, and nested controls are stored flat under the window.
    QVERIFY(r.KeyExists("\\software\\torvelde-software\\VELMOR\\fuehrungsliste\\Ortedit"));
    QVERIFY(!r.KeyExists("\\SOFTWARE\\Torvelde-Software\\velmor\\Fuehrungsliste\\Geheim"));
    // A list without checkable items gets no key at all.
    QVERIFY(!r.KeyExists("\\SOFTWARE\\Torvelde-Software\\velmor\\Fuehrungsliste\\Liste"));  // no check list
    // Each ticked item is stored under TRegistry::segment of its text, because the slash in
    // "Nord/Süd" would otherwise split the path.
    QVERIFY(r.KeyExists("\\SOFTWARE\\Torvelde-Software\\velmor\\Fuehrungsliste\\Herkunftchecklistbox\\" + TRegistry::segment("Nord/Süd")));
    QVERIFY(r.OpenKey("\\SOFTWARE\\Torvelde-Software\\velmor\\Fuehrungsliste\\Themabox", false));
    // Combo boxes store the index as "itemindex", while the radio group below uses "ItemIndex".
    QCOMPARE(r.ReadInteger("itemindex", -9), 2);
    QVERIFY(r.OpenKey("\\SOFTWARE\\Torvelde-Software\\velmor\\Fuehrungsliste\\RadioGroup1", false));
    QCOMPARE(r.ReadInteger("ItemIndex", -9), 1);
    // Each grid column gets a subkey named after its field, holding its position and header.
    QVERIFY(r.OpenKey("\\SOFTWARE\\Torvelde-Software\\velmor\\Fuehrungsliste\\Grid1\\feld7", false));
    QCOMPARE(r.ReadInteger("Pos", -9), 7);
    QCOMPARE(r.ReadString("header"), QString("Spalte 7"));
    // a grid of one column keeps no column keys
    QVERIFY(r.OpenKey("\\SOFTWARE\\Torvelde-Software\\velmor\\Fuehrungsliste\\Einspaltig", false));
    // A one-column grid keeps no column subkeys but still keeps grid-level values such as the row
    // height.
    QVERIFY(r.GetKeyNames().isEmpty());
    QCOMPARE(r.ReadInteger("defaultrowheight"), 20);
    r.CloseKey();

    Testfenster neu;
    neu.handler = 0;
    QString sortierung = "alt";
    int aktualisiert = 0;
    // The callback must run exactly once, after every control already holds its loaded value.
    QVERIFY(Formulareinstellungenladen(&neu.fenster, sortierung, {}, [&] {
      ++aktualisiert;
      QCOMPARE(neu.filter->text(), QString("Schule 'Nord' 100%"));  // everything is in place before the refresh
    }));
    QCOMPARE(aktualisiert, 1);
    QCOMPARE(neu.handler, 0);
    QCOMPARE(sortierung, QString("von, name"));
    QCOMPARE(neu.filter->text(), QString("Schule 'Nord' 100%"));
    QCOMPARE(neu.ort->text(), QString("Köln"));
    // geheim was excluded and ohneName has no object name, so both keep their defaults.
    QCOMPARE(neu.geheim->text(), QString("vorgabe"));
    QCOMPARE(neu.ohneName->text(), QString("ohne"));
    QCOMPARE(neu.datum->date(), QDate(2024, 3, 5));
    QVERIFY(neu.check1->isChecked());
    QVERIFY(!neu.check2->isChecked());
    QCOMPARE(neu.combo->currentIndex(), 2);
    QCOMPARE(neu.editierbar->currentIndex(), 1);
    QCOMPARE(neu.haken(), (QList<bool>{false, true, true, false}));
    QCOMPARE(neu.radio->ItemIndex(), 1);
    QCOMPARE(neu.planer->positionwidth(), 123);
    QCOMPARE(neu.grid->titel, QString("Angebotsliste"));
    QCOMPARE(neu.grid->zeilenhoehe, 31);
    QVERIFY(neu.grid->umbruch);
    // sortsettings is read on save but never sent back on load.
    QVERIFY(!neu.grid->angewendet.contains("sortsettings"));
    // The one-column grid is still applied once, without column entries.
    QCOMPARE(neu.grid1->anwendungen, 1);
  }

  // All three echo modes hide the typed text, and each must keep the field out of the file.
  void kennwortfelderWerdenNieGespeichert_data() {
    QTest::addColumn<int>("modus");
    QTest::newRow("Password") << int(QLineEdit::Password);
    QTest::newRow("PasswordEchoOnEdit") << int(QLineEdit::PasswordEchoOnEdit);
    QTest::newRow("NoEcho") << int(QLineEdit::NoEcho);
  }
  void kennwortfelderWerdenNieGespeichert() {
    QFETCH(int, modus);
    // A stored value is planted first, to show that saving removes such a key rather than just
    // skipping it.
    const QString schluessel = "\\SOFTWARE\\Torvelde-Software\\velmor\\Fuehrungsliste\\Geheim";
    {
      // What an older version stored for the field.
      TRegistry r;
      QVERIFY(r.OpenKey(schluessel, true));
      r.WriteString("Text", "altes Kennwort");
      r.CloseKey();
    }
    {
      Testfenster f;
      werteSetzen(f);
      f.geheim->setEchoMode(QLineEdit::EchoMode(modus));
      f.geheim->setText("Geheim123");
      // With no exclusion list passed, the echo mode alone has to keep the field out.
      QVERIFY(Formulareinstellungenspeichern(&f.fenster, "name", "Basis", nullptr, true));
    }
    QFile datei(TRegistry::dateiname());
    QVERIFY(datei.open(QIODevice::ReadOnly));
    const QByteArray gespeichert = datei.readAll();
    // The raw file is searched, so neither the new nor the planted secret may appear anywhere in
    // it.
    QVERIFY(!gespeichert.contains("Geheim123"));
    QVERIFY(!gespeichert.contains("altes Kennwort"));
    QVERIFY(!TRegistry().KeyExists(schluessel));
    QVERIFY(TRegistry().KeyExists("\\SOFTWARE\\Torvelde-Software\\velmor\\Fuehrungsliste\\Filteredit"));

    Testfenster neu;
    neu.geheim->setEchoMode(QLineEdit::EchoMode(modus));
    QString sortierung;
    QVERIFY(Formulareinstellungenladen(&neu.fenster, sortierung));
    QCOMPARE(neu.geheim->text(), QString("vorgabe"));
    QCOMPARE(neu.ort->text(), QString("Köln"));
  }

  void spaltenReihenfolgeUndVersteckteSpalte() {
    QStringList gespeichert;
    {
      Testfenster f;
      // a saved order different from the design order, one column hidden with its remembered width
      std::reverse(f.grid->spalten.begin(), f.grid->spalten.end());
      f.grid->spalten.move(3, 17);
      f.grid->spalten[5].breite = 0;
      f.grid->spalten[5].tag = 88;
      f.grid->spalten[9].ausrichtung = 2;
      gespeichert = f.grid->reihenfolge();
      QVERIFY(Formulareinstellungenspeichern(&f.fenster, {}, {}, nullptr, true));
    }
    Testfenster neu;
    QString s;
    QVERIFY(Formulareinstellungenladen(&neu.fenster, s));
    // The fresh window is built in design order, so matching the saved order shows that the loader
    // sends every column in its stored order.
    QCOMPARE(neu.grid->reihenfolge(), gespeichert);
    QCOMPARE(neu.grid->spalten[5].breite, 0);
    QCOMPARE(neu.grid->spalten[5].tag, 88);
    QCOMPARE(neu.grid->spalten[9].ausrichtung, 2);
    // Untouched columns keep their width of 64.
    QCOMPARE(neu.grid->spalten[6].breite, 64);
    const QVariantList spalten = neu.grid->angewendet.value("spalten").toList();
    // The loader sends all 30 columns, with Pos renumbered 0 to 29 in the saved order.
    QCOMPARE(spalten.size(), 30);
    for (int i = 0; i < spalten.size(); ++i)
      QCOMPARE(spalten[i].toMap().value("Pos").toInt(), i);
  }

  void benannteAnsichtMitSchraegstrichen() {
    // The slash and backslash must not split the view name into nested keys.
    const QString name = "Nord/Süd\\Ost";
    {
      Testfenster f;
      werteSetzen(f);
      // An empty name with true stores the base view, which is listed as a bare "(default)".
      QVERIFY(Formulareinstellungenspeichern(&f.fenster, "basis", "", nullptr, true));
      f.filter->setText("benannt");
      f.combo->setCurrentIndex(0);
      f.haken({true, false, false, true});
      QVERIFY(Formulareinstellungenspeichern(&f.fenster, "benannt", name, nullptr, false));
      // Named views come first in the list and the base view comes last.
      QCOMPARE(Formulareinstellungenauflisten(&f.fenster), (QStringList{name, "(default)"}));
    }
    Testfenster neu;
    QString s;
    QVERIFY(Formulareinstellungenladen(&neu.fenster, s, name));
    QCOMPARE(s, QString("benannt"));
    QCOMPARE(neu.filter->text(), QString("benannt"));
    QCOMPARE(neu.combo->currentIndex(), 0);
    QCOMPARE(neu.haken(), (QList<bool>{true, false, false, true}));
    // Loading a named view also leaves the change handlers untouched.
    QCOMPARE(neu.handler, 0);
    // the parts of the name are no keys of their own
    TRegistry r;
    QVERIFY(!r.KeyExists("\\SOFTWARE\\Torvelde-Software\\velmor\\Fuehrungsliste\\_Liste\\Nord"));

    // a view name that is not stored loads the base view
    QVERIFY(Formulareinstellungenladen(&neu.fenster, s, "gibt es nicht"));
    QCOMPARE(s, QString("basis"));
    QCOMPARE(neu.filter->text(), QString("Schule 'Nord' 100%"));
    // "(default)" loads the base view, which restores combo index 2.
    QVERIFY(Formulareinstellungenladen(&neu.fenster, s, "(default)"));
    QCOMPARE(neu.combo->currentIndex(), 2);

    // Deleting one named view shows exactly this message once.
    Formulareinstellungenloeschen(&neu.fenster, name);
    QCOMPARE(Meldungen::gezeigt(),
             QStringList{"Bitte schließen Sie das Formular.\rDie Formulardaten werden nach dem erneuten Öffnen zurückgesetzt."});
    // "_Liste" remains without views: the entry is exactly "(default)"
    QCOMPARE(Formulareinstellungenauflisten(&neu.fenster), QStringList{"(default)"});
    // Loading the deleted name now falls back to the base view.
    QVERIFY(Formulareinstellungenladen(&neu.fenster, s, name));
    QCOMPARE(s, QString("basis"));
  }

  void auflistenUndLoeschen() {
    Testfenster f;
    QCOMPARE(Formulareinstellungenauflisten(&f.fenster), QStringList{});
    // Both a window without views and a null window yield an empty list.
    QCOMPARE(Formulareinstellungenauflisten(nullptr), QStringList{});
    // Saved with true under a name, the base view is listed as "(default)" directly followed by
    // that name.
    QVERIFY(Formulareinstellungenspeichern(&f.fenster, {}, "Fuehrungsliste", nullptr, true));
    QCOMPARE(Formulareinstellungenauflisten(&f.fenster), QStringList{"(default)Fuehrungsliste"});
    // saved as standard under a name: loading by that name falls back to the base view
    QString s = "x";
    f.filter->setText("geändert");
    QVERIFY(Formulareinstellungenladen(&f.fenster, s, "Fuehrungsliste"));
    // The base view was saved with an empty filter, so loading overwrites the changed text.
    QCOMPARE(f.filter->text(), QString());
    QCOMPARE(s, QString("x"));  // an empty stored sort text leaves the caller's

    QVERIFY(Formulareinstellungenspeichern(&f.fenster, {}, "Zwei", nullptr, false));
    QVERIFY(Formulareinstellungenspeichern(&f.fenster, {}, "Default", nullptr, false));
    // Each of these is refused as a view name, while "Default" was accepted just above; empty and
    // blank names are refused too.
    for (const QString &reserviert : {QString("default"), QString("(default)"), QString("(Default)x"), QString(), QString("  ")})
      QVERIFY2(!Formulareinstellungenspeichern(&f.fenster, {}, reserviert, nullptr, false), qPrintable(reserviert));
    QStringList liste = Formulareinstellungenauflisten(&f.fenster);
    // The two named views plus the base view.
    QCOMPARE(liste.size(), 3);
    QCOMPARE(liste.last(), QString("(default)"));
    QVERIFY(liste.contains("Zwei") && liste.contains("Default"));

    // without a name the base view goes with every named view, silently
    Formulareinstellungenloeschen(&f.fenster, {});
    QCOMPARE(Formulareinstellungenauflisten(&f.fenster), QStringList{});
    QCOMPARE(Meldungen::gezeigt(), QStringList{});
    f.filter->setText("bleibt");
    // With nothing stored, loading returns false and leaves the controls as they are.
    QVERIFY(!Formulareinstellungenladen(&f.fenster, s, "Zwei"));
    QCOMPARE(f.filter->text(), QString("bleibt"));
    // Deleting when nothing is stored neither fails nor shows a message.
    Formulareinstellungenloeschen(&f.fenster, {});  // nothing there: no error
  }

  void geaenderteEintraegeBehaltenIhrenZustand() {
    {
      Testfenster f(5, {"Zentrale", "Nord", "Süd"});
      f.combo->setCurrentIndex(4);
      f.haken({true, false, true});
      QVERIFY(Formulareinstellungenspeichern(&f.fenster, {}, {}, nullptr, true));
    }
    // fewer combo items, item texts changed and reordered
    Testfenster neu(3, {"Süd", "Ost", "Zentrale", "Nord"});
    neu.combo->setCurrentIndex(1);
    neu.haken({false, true, false, true});
    QString s;
    QVERIFY(Formulareinstellungenladen(&neu.fenster, s));
    // The stored index 4 is not below the count of 3, so the current index 1 stays.
    QCOMPARE(neu.combo->currentIndex(), 1);  // index 4 is not below the count: ignored
    // Ticks are matched by item text, not position: Süd and Zentrale were stored ticked and Nord
    // unticked, so they give true, true and false. Ost was never stored, so it keeps the true set
    // above.
    QCOMPARE(neu.haken(), (QList<bool>{true, true, true, false}));
  }

  void fehlendeWerteLassenSteuerelementUnveraendert() {
    // Broken entries are written by hand: a key with no value, a column width that is not a
    // number, and a combo index of -1.
    TRegistry r;
    QVERIFY(r.OpenKey("\\SOFTWARE\\Torvelde-Software\\velmor\\Fuehrungsliste\\CheckBox2", true));
    r.CloseKey();
    QVERIFY(r.OpenKey("\\SOFTWARE\\Torvelde-Software\\velmor\\Fuehrungsliste\\Grid1\\feld3", true));
    r.WriteString("width", "abc");
    r.CloseKey();
    QVERIFY(r.OpenKey("\\SOFTWARE\\Torvelde-Software\\velmor\\Fuehrungsliste\\Themabox", true));
    r.WriteInteger("itemindex", -1);
    r.CloseKey();
    Testfenster f;
    QString s;
    QVERIFY(Formulareinstellungenladen(&f.fenster, s));
    // A key without "checked" leaves the checkbox at its default true.
    QVERIFY(f.check2->isChecked());  // key without "checked"
    QCOMPARE(f.combo->currentIndex(), -1);  // -1 clears the choice
    const QVariantList spalten = f.grid->angewendet.value("spalten").toList();
    QCOMPARE(spalten.size(), 1);
    // Only feld3 is sent; "abc" reads as 0, which hides the column, and the entry carries no Pos.
    QCOMPARE(spalten.first().toMap().value("width").toInt(), 0);  // a column key without a width hides it
    QVERIFY(!spalten.first().toMap().contains("Pos"));
  }

  void layoutDesDatengitters() {
    QVERIFY(TSpaltenwahl::ansichtsroutinen().vollstaendig());  // the column chooser reaches the views
    // Builds the same dialog every time: 12 columns, where column i has width 50+i.
    auto baue = [](QDialog &d) {
      d.setObjectName("Raumliste");
      auto *g = new TTMSDBFalkonGrid(&d);
      g->setObjectName("DBGrid1");
      for (int i = 0; i < 12; ++i)
        g->spalteAnhaengen(QStringLiteral("feld%1").arg(i), QStringLiteral("Spalte %1").arg(i), 50 + i);
      return g;
    };
    QStringList reihenfolge;
    {
      QDialog d;
      TTMSDBFalkonGrid *g = baue(d);
      QVERIFY(g->spalteVerschieben(11, 0));
      QVERIFY(g->spalteVerschieben(5, 9));
      // The tag keeps the column's width from before it is hidden on the next line.
      g->setSpaltentag(3, g->spalte(3).Width);
      g->setSpaltenbreite(3, 0);
      g->setSpaltentitel(4, "Raum/Ort");
      g->setSpaltenausrichtung(6, Qt::AlignRight);
      g->setDefaultRowHeight(27);
      g->PrintSettings.TitleText = "Räume";
      for (const TDBSpalte &s : g->spalten())
        reihenfolge << s.FieldName;
      QVERIFY(Formulareinstellungenspeichern(&d, {}, {}, nullptr, true));
    }
    QDialog d;
    TTMSDBFalkonGrid *g = baue(d);
    QString s;
    QVERIFY(Formulareinstellungenladen(&d, s));
    QStringList geladen;
    for (const TDBSpalte &sp : g->spalten())
      geladen << sp.FieldName;
    QCOMPARE(geladen, reihenfolge);
    QCOMPARE(g->spalte(3).Width, 0);
    // reihenfolge[3] is "feldN", so mid(4) gives N, and the expected tag is that column's original
    // width of 50+N.
    QCOMPARE(g->spalte(3).tag, 50 + reihenfolge[3].mid(4).toInt());
    QCOMPARE(g->spalte(4).Header, QString("Raum/Ort"));
    // Only the horizontal part is compared, since the stored alignment may carry vertical flags
    // too.
    QCOMPARE(g->spalte(6).Alignment & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    QCOMPARE(g->DefaultRowHeight(), 27);
    QCOMPARE(g->PrintSettings.TitleText, QString("Räume"));
  }

  void ansichtsknoepfeDesListenfensters() {
    TListenfenster f(nullptr, "Guidelist");
    auto *edit = new QLineEdit(f.zentralbereich());
    edit->setObjectName("Filteredit");
    QString sortierung = "name";
    int aktualisiert = 0;
    // The buttons work on this sort text and the view name Guideliste, and call the callback after
    // loading.
    Ansichtsknoepfeverbinden(&f, &sortierung, "Guideliste", [&] { ++aktualisiert; });
    edit->setText("Adler");
    // The save button stores the base view under the given name.
    QTest::mouseClick(f.Ansichtspeichernknopf, Qt::LeftButton);
    QCOMPARE(Formulareinstellungenauflisten(&f), QStringList{"(default)Guideliste"});
    edit->setText("x");
    sortierung = "vorname";
    // The load button restores both the edit text and the sort text, then calls the refresh once.
    QTest::mouseClick(f.Ansichtladenknopf, Qt::LeftButton);
    QCOMPARE(edit->text(), QString("Adler"));
    QCOMPARE(sortierung, QString("name"));
    QCOMPARE(aktualisiert, 1);
    // resetting removes the base view the buttons saved, so that reopening starts afresh
    QTest::mouseClick(f.Ansichtzuruecksetzenknopf, Qt::LeftButton);
    QCOMPARE(Formulareinstellungenauflisten(&f), QStringList{});
    QVERIFY(f.Ansichtgeloescht);
    QCOMPARE(Meldungen::gezeigt(),
             QStringList{"Bitte schließen Sie das Formular.\rDie Formulardaten werden nach dem erneuten Öffnen zurückgesetzt."});
  }
};

QTEST_MAIN(TestFormsave)
#include "tst_formsave.moc"
