/*
 * Tests of required-field marking, checking and asking, of tab order and of the dialog that edits
 * them. Everything is driven by one section per window in the settings file: Felderanzahl, then
 * FeldN with FeldN_benoetigt. abschnittSchreiben writes that section and the routines read it,
 * with Konfig.pflichtfeldmarkierungsfarbe deciding whether anything is coloured. Formular builds a
 * dialog whose controls are bound to data fields through Datenbindungsetzen, placed directly on
 * the window, in nested group boxes and in a panel, so the tests can tell which containers are
 * searched.
 */
#include "core/Konfiguration.h"
#include "core/Programmordner.h"
#include "core/Tabreihenfolge.h"
#include "platform/IniFile.h"
#include "platform/Meldungen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>
#include "Bildschirmfoto.h"

namespace {
// Used both as the dialog title and as the window name that selects the settings section.
const QString kFenster = QStringLiteral("Führung bearbeiten");

// Creates a line edit bound as an edit control to quelle.feld; it is only placed in a layout when
// the parent has one.
QLineEdit *edit(QWidget *eltern, const QString &objekt, const QString &quelle, const QString &feld) {
  auto *e = new QLineEdit(eltern);
  e->setObjectName(objekt);
  Datenbindungsetzen(e, {TDatensteuerart::Edit, quelle, feld, {}});
  if (eltern->layout())
    eltern->layout()->addWidget(e);
  return e;
}

// Creates a combo box bound to a field of "Fuehrungen" as a lookup or plain combo; listenfeld is
// only given for lookups.
QComboBox *box(QWidget *eltern, const QString &objekt, TDatensteuerart art, const QString &feld,
               const QString &listenfeld = {}) {
  auto *c = new QComboBox(eltern);
  c->setObjectName(objekt);
  Datenbindungsetzen(c, {art, QStringLiteral("Fuehrungen"), feld, listenfeld});
  if (eltern->layout())
    eltern->layout()->addWidget(c);
  return c;
}

// A small tour form: fields directly on the window, in nested group boxes and in a panel.
struct Formular {
  QDialog fenster;
  QLineEdit *teilnehmer, *ort, *plz, *bemerkungen, *treffpunkt, *frei, *teilnehmer2;
  QComboBox *sprache, *alter, *zahlungsart;
  QGroupBox *gruppe, *innen;
  QFrame *panel;

  Formular() {
    fenster.setWindowTitle(kFenster);
    auto *l = new QVBoxLayout(&fenster);
    // The child order matters: Pflichtfelderpruefen answers the position of an empty control among
    // its parent's children.
    teilnehmer = edit(&fenster, "DBTeilnehmer", "Fuehrungen", "teilnehmerzahl");  // first child
    gruppe = new QGroupBox("Gruppe", &fenster);
    l->addWidget(gruppe);
    new QVBoxLayout(gruppe);
    innen = new QGroupBox("Adresse", gruppe);
    gruppe->layout()->addWidget(innen);
    new QVBoxLayout(innen);
    ort = edit(innen, "DBOrt", "Gruppen", "ort");
    panel = new QFrame(&fenster);
    l->addWidget(panel);
    new QVBoxLayout(panel);
    plz = edit(panel, "DBPlz", "Gruppen", "plz");
    // A lookup box with items but no current item (index -1) counts as empty.
    sprache = box(&fenster, "Sprachbox", TDatensteuerart::Lookup, "sprache", "sprache");
    sprache->addItems({"deutsch", "englisch"});
    sprache->setCurrentIndex(-1);
    alter = box(&fenster, "Altersbox", TDatensteuerart::Lookup, "FuehrungenAltersstruktur", "name");
    zahlungsart = box(&fenster, "Zahlungsartbox", TDatensteuerart::Combo, "zahlungsart");
    bemerkungen = edit(&fenster, "DBBemerkungen", "Fuehrungen", "bemerkungen");
    // Hidden, so the dialog leaves it out of its list.
    bemerkungen->hide();
    frei = new QLineEdit(&fenster);  // not bound
    l->addWidget(frei);
    // Bound to the same field as teilnehmer; only the first control of a field is marked.
    teilnehmer2 = edit(&fenster, "DBTeilnehmer2", "Fuehrungen", "teilnehmerzahl");  // same field twice
    treffpunkt = edit(&fenster, "DBTreffpunkt", "Fuehrungen", "treffpunkt");        // last child
  }
};

// Writes the section for fenster: the field count, then each field name and its required flag at
// index i.
void abschnittSchreiben(const QString &fenster, const QList<QPair<QString, bool>> &felder) {
  TIniFile ini(Konfigurationsdatei());
  const QString s = Tabreihenfolgesektion(fenster);
  ini.writeInteger(s, "Felderanzahl", felder.size());
  for (int i = 0; i < felder.size(); ++i) {
    ini.writeString(s, "Feld" + QString::number(i), felder.at(i).first);
    ini.writeBool(s, "Feld" + QString::number(i) + "_benoetigt", felder.at(i).second);
  }
  QVERIFY(ini.speichern());
}

// Seven entries; all but bemerkungen are required, and farbeImDialog expects the count 7 to
// survive a cancel.
const QList<QPair<QString, bool>> &pflichtfelder() {
  static const QList<QPair<QString, bool>> l{{"Angebote.teilnehmerzahl", true}, {"Gruppen.ort", true},
                                              {"Gruppen.plz", true},             {"Angebote.sprache", true},
                                              {"Angebote.zahlungsart", true},    {"Angebote.treffpunkt", true},
                                              {"Angebote.bemerkungen", false}};
  return l;
}

// kGruen matches the colour 0x00FF00 that init puts into Konfig.
const QColor kWeiss(Qt::white), kRot(255, 0, 0), kGruen(0, 255, 0);

// The routines have set a colour on the control.
bool gefaerbt(const QWidget *w) { return w->testAttribute(Qt::WA_SetPalette); }
}  // namespace

class TestTabreihenfolge : public QObject {
  Q_OBJECT
  QTemporaryDir m_ordner;

private slots:
  // The registry file and program folder point into the temporary folder, so the settings written
  // here stay there.
  void initTestCase() {
    QVERIFY(m_ordner.isValid());
    qputenv("VELMOR_REGISTRY_DATEI", m_ordner.filePath("registry.json").toUtf8());
    Programmordnersetzen(m_ordner.path());
  }
  void init() {
    // Removing the settings file means no section is left over from an earlier test.
    QFile::remove(Konfigurationsdatei());
    Konfig = TKonfig();
    Konfig.pflichtfeldmarkierungsfarbe = 0x00FF00;  // green, as the settings file would hold it
    // Every question is answered with Ja unless a test installs another answer.
    Meldungen::beantworterSetzen([](const Meldungsanfrage &) { return Antwort::Ja; });
    Meldungen::gezeigtLeeren();
  }

  void feldnamen() {
    Formular f;
    QCOMPARE(Datenfeldnameermitteln(f.teilnehmer), QStringLiteral("Angebote.teilnehmerzahl"));
    QCOMPARE(Datenfeldnameermitteln(f.ort), QStringLiteral("Gruppen.ort"));
    QCOMPARE(Datenfeldnameermitteln(f.sprache), QStringLiteral("Angebote.sprache"));
    // The lookup field "FuehrungenAltersstruktur" of source "Fuehrungen" is named
    // "Angebote.Altersstruktur".
    QCOMPARE(Datenfeldnameermitteln(f.alter), QStringLiteral("Angebote.Altersstruktur"));
    QCOMPARE(Datenfeldnameermitteln(f.zahlungsart), QStringLiteral("Angebote.zahlungsart"));
    QCOMPARE(Datenfeldnameermitteln(f.frei), QString());
    QCOMPARE(Datenfeldnameermitteln(f.gruppe), QString());
    QLineEdit andere;
    Datenbindungsetzen(&andere, {TDatensteuerart::Edit, "Gruppen2", "name", {}});
    // A source other than "Fuehrungen" or "Gruppen" gives the bare field name, without a prefix.
    QCOMPARE(Datenfeldnameermitteln(&andere), QStringLiteral("name"));
  }

  void markieren() {
    Formular f;
    abschnittSchreiben(kFenster, pflichtfelder());
    Pflichtfeldermarkieren(&f.fenster, kFenster);
    QCOMPARE(Feldfarbe(f.teilnehmer), kGruen);
    QCOMPARE(Feldfarbe(f.ort), kGruen);         // group box inside a group box
    QCOMPARE(Feldfarbe(f.sprache), kGruen);     // lookup box
    QCOMPARE(Feldfarbe(f.treffpunkt), kGruen);  // last child
    QVERIFY(!gefaerbt(f.plz));          // panels are not searched
    QVERIFY(!gefaerbt(f.zahlungsart));  // combo boxes are never coloured
    QVERIFY(!gefaerbt(f.bemerkungen));  // not required
    QVERIFY(!gefaerbt(f.teilnehmer2));  // only the first control of a field

    // Resetting whitens every searched control, also those never marked (alter, bemerkungen); the
    // panel's plz stays untouched.
    Pflichtfeldmarkierungzuruecksetzen(&f.fenster);
    for (QWidget *w : {(QWidget *)f.teilnehmer, (QWidget *)f.ort, (QWidget *)f.sprache, (QWidget *)f.alter,
                       (QWidget *)f.bemerkungen})
      QCOMPARE(Feldfarbe(w), kWeiss);
    QVERIFY(!gefaerbt(f.plz));
  }

  void nichtsMarkiert_data() {
    QTest::addColumn<int>("farbe");
    QTest::addColumn<bool>("mitAbschnitt");
    // Colour 0 and -1 both mean no marking, and without a section nothing is marked at any colour.
    QTest::newRow("Farbe 0") << 0 << true;
    QTest::newRow("aus (-1)") << -1 << true;
    QTest::newRow("ohne Abschnitt") << 0x00FF00 << false;
  }
  void nichtsMarkiert() {
    QFETCH(int, farbe);
    QFETCH(bool, mitAbschnitt);
    Konfig.pflichtfeldmarkierungsfarbe = farbe;
    if (mitAbschnitt)
      abschnittSchreiben(kFenster, pflichtfelder());
    Formular f;
    Pflichtfeldermarkieren(&f.fenster, kFenster);
    QVERIFY(!gefaerbt(f.teilnehmer));
    QVERIFY(!gefaerbt(f.treffpunkt));
  }

  void pruefen() {
    Formular f;
    QCOMPARE(Pflichtfelderpruefen(&f.fenster, kFenster, -1), -1);  // no section: the start index
    abschnittSchreiben(kFenster, pflichtfelder());

    // With several empty required fields the answer is the position of the last one found, here
    // treffpunkt among the window's direct children.
    const int letzter = Pflichtfelderpruefen(&f.fenster, kFenster, -1);
    QCOMPARE(letzter, f.fenster.findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly).indexOf(f.treffpunkt));
    QCOMPARE(Feldfarbe(f.teilnehmer), kRot);
    QCOMPARE(Feldfarbe(f.ort), kRot);
    // Unlike marking, checking colours empty fields red, the lookup box included.
    QCOMPARE(Feldfarbe(f.sprache), kRot);  // a lookup box without value
    QVERIFY(!gefaerbt(f.plz));
    QVERIFY(!gefaerbt(f.zahlungsart));

    f.ort->setText("Berlin");
    f.sprache->setCurrentIndex(0);
    f.treffpunkt->setText("Foyer");
    // The reset whitens the controls before the next check.
    Pflichtfeldmarkierungzuruecksetzen(&f.fenster);
    // Only the first child is empty: position 0.
    QCOMPARE(Pflichtfelderpruefen(&f.fenster, kFenster, -1), 0);
    f.teilnehmer->setText("25");
    QCOMPARE(Pflichtfelderpruefen(&f.fenster, kFenster, -1), -1);
    // With nothing missing the start index is returned unchanged.
    QCOMPARE(Pflichtfelderpruefen(&f.fenster, kFenster, 17), 17);
    // Filled fields are not coloured red by a check.
    QCOMPARE(Feldfarbe(f.ort), kWeiss);

    // An empty field in the inner group box answers its position there.
    f.ort->clear();
    QCOMPARE(Pflichtfelderpruefen(&f.fenster, kFenster, -1), 0);
    QCOMPARE(Feldfarbe(f.ort), kRot);
  }

  void abfrageVorDemSpeichern() {
    Formular f;
    abschnittSchreiben(kFenster, pflichtfelder());
    f.ort->setText("Berlin");
    f.sprache->setCurrentIndex(1);
    f.treffpunkt->setText("Foyer");
    // The missing field is the first child (position 0): still missing.
    QCOMPARE(Pflichtfelderabfragen(&f.fenster, kFenster, "\rDas Angebot wird gelöscht!"),
             TPflichtfeldpruefung::Eingabeabbrechen);
    // The shown text is Pflichtfeldmeldung followed by the extra text passed in.
    QCOMPARE(Meldungen::gezeigt(), QStringList{Pflichtfeldmeldung + "\rDas Angebot wird gelöscht!"});
    QCOMPARE(Pflichtfeldmeldung, QStringLiteral("Es wurden nicht alle Pflichtfelder ausgefüllt.\rEingabe abbrechen?"));

    Meldungen::beantworterSetzen([](const Meldungsanfrage &) { return Antwort::Nein; });
    // Answering Nein means the user keeps editing.
    QCOMPARE(Pflichtfelderabfragen(&f.fenster, kFenster), TPflichtfeldpruefung::Weiterbearbeiten);
    f.teilnehmer->setText("12");
    Meldungen::gezeigtLeeren();
    // Nothing missing: no question is asked.
    QCOMPARE(Pflichtfelderabfragen(&f.fenster, kFenster), TPflichtfeldpruefung::Vollstaendig);
    QVERIFY(Meldungen::gezeigt().isEmpty());
  }

  void tabreihenfolge() {
    QWidget seite;
    new QVBoxLayout(&seite);
    QLineEdit *a = edit(&seite, "A", "Gruppen", "name");
    QLineEdit *b = edit(&seite, "B", "Gruppen", "ort");
    QLineEdit *c = edit(&seite, "C", "Gruppen", "plz");
    // Walks the focus chain from the page and collects the three edits' names in the order met.
    auto folge = [&] {
      QStringList namen;
      const QList<QWidget *> alle{a, b, c};
      QWidget *w = &seite;
      while (namen.size() < 3) {
        w = w->nextInFocusChain();
        if (alle.contains(w))
          namen << w->objectName();
      }
      return namen.join("");
    };
    QCOMPARE(folge(), QStringLiteral("ABC"));
    // Without a section the order stays as created.
    Tabreihenfolgesetzen(&seite, "FuehrungGruppen");  // no section: unchanged
    QCOMPARE(folge(), QStringLiteral("ABC"));

    // Plain field names, without the table prefix; unknown names are skipped.
    abschnittSchreiben("FuehrungGruppen", {{"plz", false}, {"gibtsnicht", false}, {"name", false}});
    Tabreihenfolgesetzen(&seite, "FuehrungGruppen");
    // Entry i asks for place i: from ABC, plz takes place 0 (CAB), the unknown name is skipped but
    // uses up place 1, and name takes place 2, giving CBA.
    QCOMPARE(folge(), QStringLiteral("CBA"));
    // A prefixed name matches nothing; "plz" takes place 1 and the others close up.
    abschnittSchreiben("FuehrungGruppen", {{"Gruppen.ort", false}, {"plz", false}});
    Tabreihenfolgesetzen(&seite, "FuehrungGruppen");
    // Starting from CBA, C moves to place 1: BA becomes BCA.
    QCOMPARE(folge(), QStringLiteral("BCA"));
  }

  void dialogListetUndSpeichert() {
    Formular f;
    // Ticks are read by position in the sorted list.
    abschnittSchreiben(kFenster, {{"x", false}, {"y", true}, {"z", false}});
    TTabreihenfolge d;
    d.Comp = &f.fenster;
    d.Fenstername = kFenster;
    d.show();
    QCOMPARE(d.GroupBox1->title(), kFenster);
    QStringList eintraege;
    for (int i = 0; i < d.CheckListBox1->count(); ++i)
      eintraege << d.CheckListBox1->item(i)->text();
    // Sorted; hidden control and panel left out; a field bound twice listed twice.
    QCOMPARE(eintraege, (QStringList{"Angebote.Altersstruktur", "Angebote.sprache", "Angebote.teilnehmerzahl",
                                     "Angebote.teilnehmerzahl", "Angebote.treffpunkt", "Angebote.zahlungsart",
                                     "Gruppen.ort"}));
    // Entry 1 of the section was ticked, so the second item of the sorted list is ticked, whatever
    // its name.
    QCOMPARE(d.CheckListBox1->item(1)->checkState(), Qt::Checked);
    QCOMPARE(d.CheckListBox1->currentRow(), 0);
    QVERIFY(d.CheckBox1->isChecked());
    // The colour button is usable because the marking colour (green) is switched on.
    QVERIFY(d.Farbbutton->isEnabled());

    // A screenshot is only taken when VELMOR_BILDER is set.
    if (const QByteArray ziel = qgetenv("VELMOR_BILDER"); !ziel.isEmpty())
      QVERIFY(bildSpeichern(&d, "tabreihenfolge"));

    d.CheckListBox1->item(1)->setCheckState(Qt::Unchecked);
    // Item 6 is "Gruppen.ort".
    d.CheckListBox1->item(6)->setCheckState(Qt::Checked);
    d.speichernbutton->click();
    QCOMPARE(d.result(), int(QDialog::Accepted));

    const TIniFile ini(Konfigurationsdatei());
    const QString s = Tabreihenfolgesektion(kFenster);
    // The saved section holds all seven listed fields, in the list's order.
    QCOMPARE(ini.readInteger(s, "Felderanzahl", -1), 7);
    QCOMPARE(ini.readString(s, "Feld6"), QStringLiteral("Gruppen.ort"));
    QVERIFY(ini.readBool(s, "Feld6_benoetigt", false));
    QVERIFY(!ini.readBool(s, "Feld1_benoetigt", true));

    // What was saved takes effect for the window.
    Pflichtfeldermarkieren(&f.fenster, kFenster);
    QCOMPARE(Feldfarbe(f.ort), kGruen);
    QVERIFY(Feldfarbe(f.sprache) != kGruen);

    // A fresh dialog reads the saved ticks back by position.
    TTabreihenfolge wieder;
    wieder.Comp = &f.fenster;
    wieder.Fenstername = kFenster;
    wieder.aktivieren();
    QCOMPARE(wieder.CheckListBox1->item(6)->checkState(), Qt::Checked);
    QCOMPARE(wieder.CheckListBox1->item(1)->checkState(), Qt::Unchecked);
  }

  void farbeImDialog() {
    Formular f;
    abschnittSchreiben(kFenster, pflichtfelder());
    {
      TTabreihenfolge d;
      d.Comp = &f.fenster;
      d.Fenstername = kFenster;
      // The colour chooser is replaced, so no real colour dialog opens.
      d.Farbwahl = [](const QColor &, QWidget *) { return QColor(0x12, 0x34, 0x56); };
      d.aktivieren();
      d.Farbbutton->click();
      // The chosen colour is stored with blue in the high byte: red 0x12, green 0x34, blue 0x56
      // give 0x563412, in Konfig and in the "global" section.
      QCOMPARE(Konfig.pflichtfeldmarkierungsfarbe, 0x563412);
      QCOMPARE(TIniFile(Konfigurationsdatei()).readInteger("global", "Pflichtfeldmarkierungsfarbe", 0), 0x563412);

      // Unticking switches the colour off and saves at once, even when the dialog is cancelled.
      d.CheckBox1->click();
      QVERIFY(!d.Farbbutton->isEnabled());
      d.abbruchbutton->click();
      QCOMPARE(d.result(), int(QDialog::Rejected));
    }
    // The unticked option stays saved as -1 after the dialog is gone.
    QCOMPARE(Konfig.pflichtfeldmarkierungsfarbe, -1);
    QCOMPARE(TIniFile(Konfigurationsdatei()).readInteger("global", "Pflichtfeldmarkierungsfarbe", 0), -1);
    // The section itself is unchanged by the cancel.
    QCOMPARE(TIniFile(Konfigurationsdatei()).readInteger(Tabreihenfolgesektion(kFenster), "Felderanzahl", 0), 7);

    // Colour 0 shows the option ticked, yet nothing is coloured.
    Konfig.pflichtfeldmarkierungsfarbe = 0;
    // The option's tick follows from the colour alone; 0 counts as ticked.
    TTabreihenfolge null;
    null.Comp = &f.fenster;
    null.Fenstername = kFenster;
    null.aktivieren();
    QVERIFY(null.CheckBox1->isChecked());
  }

  void ohneFensterSchliesstSich() {
    TTabreihenfolge d;
    // Without Comp the dialog rejects at once; the timer only ends a hang, with a result the
    // comparison then fails on.
    QTimer::singleShot(2000, &d, [&] { d.done(99); });  // guard: never hang
    QCOMPARE(d.exec(), int(QDialog::Rejected));
  }
};

QTEST_MAIN(TestTabreihenfolge)
#include "tst_tabreihenfolge.moc"
