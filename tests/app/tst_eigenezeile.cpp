/*
 * Runs each editor of the program against a row that a second database session deletes while the
 * editor is open, and checks that any write then shows exactly one message, ends the editor and
 * stores nothing. Before every test the fixture script empties the tables and loads a few linked
 * rows. kLoeschen holds, for each kind of row, the statements the other session runs. schreibwege
 * pairs each scenario with how to open its editor, how to make the write, the expected messages
 * and the counts that must stay zero. A text scan of the source headers checks that dialogs taking
 * an int key register their row, and two further tests cover the day overview and the tour form
 * after its contact is deleted.
 */
#include "Eingabe.h"
#include "Fremdsitzung.h"
#include "Modaldialog.h"
#include "Testdatenbank.h"
#include "addresses/Adressroutinen.h"
#include "addresses/Gruppenliste2.h"
#include "addresses/Gruppenstammdatenunit2.h"
#include "components/Mailvorlagebearbeiten.h"
#include "components/TMSFalkonGrid.h"
#include "core/Datenbanken.h"
#include "core/Konfiguration.h"
#include "core/Programmordner.h"
#include "core/Tools.h"
#include "platform/Eigenezeile.h"
#include "platform/Meldungen.h"
#include "platform/Planer.h"
#include "platform/Tabelle.h"
#include "platform/Uhr.h"
#include "platform/Verbindung.h"
#include "resources/Aktivitaeten.h"
#include "resources/Guideanwesenddetails.h"
#include "resources/Guidezeitdetails.h"
#include "resources/Raumbelegung.h"
#include "resources/Tagesuebersicht.h"
#include "tours/Fuehrung.h"
#include "tours/Fuehrungbesucher.h"
#include "tours/Fuehrungdokumente.h"
#include "tours/Fuehrunggruppe.h"
#include "tours/Fuehrungguides.h"
#include "tours/Terminserie.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDirIterator>
#include <QRegularExpression>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// 10 June 2026. Address 1 is a person with a visitor's booking on tour 40; address 10 a school
// with its contact 12, whom tour 40 names.
const char *kFixture = R"SQL(
DELETE FROM fuehrungen; DELETE FROM gruppen; DELETE FROM nutzerhistorie; DELETE FROM themen; DELETE FROM guides;
DELETE FROM guidethemen; DELETE FROM guidefuehrungen; DELETE FROM guideanfragenabsagen; DELETE FROM interesseanfuehrung;
DELETE FROM fuehrungenraeume; DELETE FROM fuehrungeneinzelbesucher; DELETE FROM raumbelegungen; DELETE FROM raeume;
DELETE FROM geraete; DELETE FROM raumgeraete; DELETE FROM aktivitaeten; DELETE FROM guidezeiten; DELETE FROM guideverfuegbarkeit;
DELETE FROM kategorien; DELETE FROM gruppennrkategorienr; DELETE FROM verteilerprio; DELETE FROM gruppennrverteilerprionr;
DELETE FROM gruppenrechnungsadressen; DELETE FROM mailvorlagen; DELETE FROM mailvorlagenangebote; DELETE FROM angebote;
INSERT INTO gruppen (zaehler, institution, datennichtweiterverarbeit, anrede, name, vorname, organisation, strasse, email,
                     email1dienst, letzteaenderung, letzteaenderungvon, ansprechpartnervon) VALUES
 (1, 0, 0, 'Frau', 'Schmidt', 'Anna', NULL, 'Weg 1', NULL, NULL, '2026-01-01 08:00', 'Alt', NULL),
 (10, 1, 0, NULL, NULL, NULL, 'Lessing-Schule', 'Schulweg 3', NULL, 'sekretariat@example.org', '2026-01-01 08:00', 'Alt', NULL),
 (12, 0, 0, 'Frau', 'Berg', 'Ida', NULL, NULL, 'berg@example.org', NULL, '2026-01-01 08:00', 'Alt', 10);
INSERT INTO gruppenrechnungsadressen (zaehler, gruppe, name) VALUES (5, 1, 'Anna Schmidt');
INSERT INTO kategorien (zaehler, kategorie, oberkategorie, ebene) VALUES (1, 'Schule', NULL, 0), (2, 'Presse', NULL, 0);
INSERT INTO verteilerprio (zaehler, verteilerprio, automatisch) VALUES (1, 'Newsletter', 0), (2, 'Weihnachten', 0);
INSERT INTO themen (zaehler, thema, fuehrungsplanungstitel, laenge, preis, honorarprostunde, preismitteilnehmerzahlmul) VALUES
 (20, 'Altstadt', 'Alt', 1, 5, 0, 1);
INSERT INTO guides (zaehler, name, vorname, mo, di, mi, do, fr, sa, so) VALUES
 (2, 'Zeza', 'Ina', 1, 1, 1, 1, 1, 1, 1), (3, 'Nord', 'Nina', 1, 1, 1, 1, 1, 1, 1);
INSERT INTO guidethemen (guidenr, themennr) VALUES (2, 20), (3, 20);
INSERT INTO fuehrungen (zaehler, von, bis, ankunft, themennr, guidenr, gruppennr, ansprechpartnernr, ansprechpartner, teilnehmerzahl,
                        zuzahlendeteilnehmer, preis, honorar, bemerkungen, gruppenbeschreibung, gebuchteguidesspalte,
                        gesamtpreisspalte, letzteaenderung, letzteaenderungvon) VALUES
 (40, '2026-06-10 10:00', '2026-06-10 11:00', '2026-06-10 10:00', 20, 2, 10, 12, 'Frau Berg', 20, 20, 5, 0, NULL, 'Klasse 7',
  'Zeza, Ina', 100, '2026-01-01 08:00', 'Alt');
INSERT INTO guidefuehrungen (guide, fuehrung) VALUES (2, 40);
INSERT INTO fuehrungeneinzelbesucher (zaehler, fuehrung, gruppe, plaetze, angelegtvon, angelegtam) VALUES
 (60, 40, 1, 2, 'Alt', '2026-01-01 08:00');
INSERT INTO raeume (zaehler, nummer, bezeichnung, letzteaenderung) VALUES (1, '102', 'Werkraum', '2026-01-01 08:00');
INSERT INTO raumbelegungen (zaehler, raumnr, von, bis, caterer, letzteaenderung) VALUES
 (10, 1, '2026-06-10 10:00', '2026-06-10 11:00', 'Kantine', '2026-01-01 08:00');
INSERT INTO geraete (zaehler, geraet) VALUES (1, 'Beamer'), (2, 'Leinwand');
INSERT INTO aktivitaeten (zaehler, beginn, ende, name, standort, letzteaenderung) VALUES
 (3, '2026-06-10 09:00', '2026-06-10 12:00', 'Inventur', 'Keller', '2026-01-01 08:00');
INSERT INTO guidezeiten (zaehler, guidezaehler, wiederholend, beginn, ende, grund, ganztaegig) VALUES
 (70, 2, 0, '2026-06-12 00:00', '2026-06-12 00:00', 'Urlaub', 1);
INSERT INTO guideverfuegbarkeit (zaehler, guidezaehler, datumbegin, datumende) VALUES (80, 2, '2026-06-01 00:00', '2026-06-30 23:45');
INSERT INTO angebote (zaehler, name) VALUES (1, 'Schulklassen'), (2, 'Familien');
INSERT INTO mailvorlagen (zaehler, name, betreff, text, fuergruppen, fuerguides) VALUES (5, 'Bestätigung', 'Ihre Führung', 'Guten Tag', 1, 0);
)SQL";

// Fixed clock time on the fixture day, set through Uhr::setzen in init, so that every test sees
// the same now, two hours before tour 40 begins.
const QDateTime kHier = Wandzeit(QDate(2026, 6, 10), QTime(8, 0));

// What the other workstation's delete leaves, row by row as the program deletes: the row and
// the rows that exist only for it.
const QMap<QString, QStringList> kLoeschen{
    {"Adresse",
     {"DELETE FROM gruppennrkategorienr WHERE gruppennr = 1", "DELETE FROM gruppennrverteilerprionr WHERE gruppennr = 1",
      "DELETE FROM gruppenrechnungsadressen WHERE gruppe = 1", "DELETE FROM fuehrungeneinzelbesucher WHERE gruppe = 1",
      "DELETE FROM gruppen WHERE zaehler = 1"}},
    {"Führung",
     {"DELETE FROM fuehrungeneinzelbesucher WHERE fuehrung = 40", "DELETE FROM guidefuehrungen WHERE fuehrung = 40",
      "DELETE FROM interesseanfuehrung WHERE fuehrung = 40", "DELETE FROM fuehrungen WHERE zaehler = 40"}},
    {"Raumbelegung", {"DELETE FROM raumgeraete WHERE raumzaehler = 10", "DELETE FROM raumbelegungen WHERE zaehler = 10"}},
    {"Aktivität", {"DELETE FROM aktivitaeten WHERE zaehler = 3"}},
    {"Guide",
     {"DELETE FROM guidezeiten WHERE guidezaehler = 2", "DELETE FROM guideverfuegbarkeit WHERE guidezaehler = 2",
      "DELETE FROM guidethemen WHERE guidenr = 2", "DELETE FROM guides WHERE zaehler = 2"}},
    {"Mailvorlage", {"DELETE FROM mailvorlagenangebote WHERE mailvorlage = 5", "DELETE FROM mailvorlagen WHERE zaehler = 5"}},
};

// One write of an editor: on which window, whose row goes, how the user makes it, what the user
// is told, and what it must not leave behind (each count stays 0).
struct Schreibweg {
  QString zeile;  // a key of kLoeschen
  // Creates the editor on its row; jedeSchreibweise takes ownership of the returned dialog through
  // a unique_ptr.
  std::function<QDialog *()> oeffnen;
  // Makes the write on the open editor; jedeSchreibweise calls it three times, and the second and
  // third calls must neither write nor add a message.
  std::function<void(QDialog *)> schreiben;
  // Exact list that Meldungen::gezeigt must equal after the first write and must still equal after
  // the repeats.
  QStringList meldungen;
  // COUNT queries that must each return 0 once the writes are done; nichtsGespeichert also
  // requires an empty nutzerhistorie.
  QStringList nichts;
};

// Message the address editor gives for tick writes, while its other writes give
// TTabelle::meldungGeloescht.
const QString kAdresseWeg = QStringLiteral("Die Adresse wurde inzwischen an einem anderen Arbeitsplatz gelöscht.");

// Unchecked downcast, so a scenario's schreiben must name the same editor class that its oeffnen
// creates.
template <typename T> T *als(QDialog *w) { return static_cast<T *>(w); }

// Address editor on row 1, the person whose visitor booking kLoeschen also removes.
QDialog *adresse() { return new TGruppenstammdaten2(nullptr, 1); }
QDialog *fuehrung() { return new TFuehrungen(40); }
// Guidezaehler must be set before sqlausfuehren, which reads guide 2's absences.
QDialog *abwesenheit() {
  auto *f = new Tguidezeitdetail;
  f->Guidezaehler = 2;
  f->sqlausfuehren();
  return f;
}
// As for absences: the guide key is set first, then lesen loads guide 2's availability rows.
QDialog *anwesenheit() {
  auto *f = new TGuideanwesendzeiten;
  f->Guidezaehler = 2;
  f->lesen();
  return f;
}

// Built afresh on each call, by both the data function and the test; QMap keeps the scenario names
// sorted, so the data rows come in name order.
QMap<QString, Schreibweg> schreibwege() {
  QMap<QString, Schreibweg> w;
  // Generic message that most scenarios expect.
  const QString weg = TTabelle::meldungGeloescht();
  w["Adresse: Kategorie angekreuzt"] = {"Adresse", adresse,
                                        [](QDialog *d) {
                                          // Ticks the first top-level category that is not yet
                                          // ticked and stops there, so exactly one tick changes.
                                          QTreeWidget *b = als<TGruppenstammdaten2>(d)->Kategorienbaum;
                                          for (int i = 0; i < b->topLevelItemCount(); ++i)
                                            if (b->topLevelItem(i)->checkState(0) != Qt::Checked) {
                                              b->topLevelItem(i)->setCheckState(0, Qt::Checked);
                                              return;
                                            }
                                        },
                                        {kAdresseWeg},
                                        {"SELECT COUNT(*) FROM gruppennrkategorienr"}};
  w["Adresse: Verteiler angekreuzt"] = {"Adresse", adresse,
                                        [](QDialog *d) {
                                          // Same for the distribution list: exactly one unticked
                                          // entry is ticked.
                                          QListWidget *l = als<TGruppenstammdaten2>(d)->Verteilercheckliste;
                                          for (int i = 0; i < l->count(); ++i)
                                            if (l->item(i)->checkState() != Qt::Checked) {
                                              l->item(i)->setCheckState(Qt::Checked);
                                              return;
                                            }
                                        },
                                        {kAdresseWeg},
                                        {"SELECT COUNT(*) FROM gruppennrverteilerprionr"}};
  // Generating the salutation stores the address; a count of 0 for row 1 means no write has
  // created the deleted row again.
  w["Adresse: Anrede generiert"] = {"Adresse", adresse,
                                    [](QDialog *d) { als<TGruppenstammdaten2>(d)->Anredegenerierenbutton->click(); },
                                    {weg},
                                    {"SELECT COUNT(*) FROM gruppen WHERE zaehler = 1"}};
  // Creating a contact person must neither insert a row pointing at address 1 nor bring back row 1
  // itself.
  w["Adresse: neuer Ansprechpartner"] = {"Adresse", adresse,
                                         [](QDialog *d) { als<TGruppenstammdaten2>(d)->Ansprechpartnerneu->click(); },
                                         {weg},
                                         {"SELECT COUNT(*) FROM gruppen WHERE ansprechpartnervon = 1 OR zaehler = 1"}};
  // The typed street is only stored by the close, so the close is the write under test.
  w["Adresse: Straße getippt, schließen"] = {"Adresse", adresse,
                                             [](QDialog *d) {
                                               textSetzen(als<TGruppenstammdaten2>(d)->feld("strasse"), "Weg 2");
                                               d->close();
                                             },
                                             {weg},
                                             {"SELECT COUNT(*) FROM gruppen WHERE zaehler = 1"}};
  w["Führung: annehmen"] = {"Führung",
                            [] {
                              // Makes the user guide 3, who is not booked on tour 40, so that
                              // accepting writes an interest row.
                              Konfig.benutzerguidezaehler = 3;
                              return fuehrung();
                            },
                            [](QDialog *d) { als<TFuehrungen>(d)->Annehmenbutton->click(); },
                            {weg},
                            {"SELECT COUNT(*) FROM interesseanfuehrung"}};
  w["Führung: Einzelbesucher hinzugefügt"] = {"Führung", fuehrung,
                                              [](QDialog *d) {
                                                // The timer lives only for the length of this
                                                // lambda, which covers the click that opens the
                                                // address list.
                                                QTimer waechter;
                                                // Each address list the button opens takes over
                                                // address 10 if it can position on it; otherwise it
                                                // is closed without a choice.
                                                jedesMalBeantworten<TGruppenlisten2>(waechter, [](TGruppenlisten2 *l, int) {
                                                  if (l->positionieren(10))
                                                    l->uebernahmebutton->click();
                                                  else
                                                    l->close();
                                                });
                                                // SpeedButton25 opens the address list that adds a
                                                // visitor.
                                                als<TFuehrungen>(d)->Besucher->SpeedButton25->click();
                                              },
                                              {weg},
                                              {"SELECT COUNT(*) FROM fuehrungeneinzelbesucher"}};
  w["Führung: Einzelbesucher bestätigt"] = {"Führung", fuehrung,
                                            [](QDialog *d) {
                                              TFuehrungBesucher *b = als<TFuehrungen>(d)->Besucher;
                                              // Emits the grid's checkbox signal for the confirmed
                                              // column directly, as a click on that cell would.
                                              emit b->besuchergrid->checkBoxGeklickt(TFuehrungBesucher::SpalteBestaetigt, 1, true);
                                            },
                                            {weg},
                                            {"SELECT COUNT(*) FROM fuehrungeneinzelbesucher"}};
  w["Führung: Guide angefragt"] = {"Führung", fuehrung,
                                   [](QDialog *d) {
                                     TFuehrungGuides *g = als<TFuehrungen>(d)->Guides;
                                     // Turns on the all-guides view, so that guide 3, who is not
                                     // booked, appears in the grid.
                                     if (!g->AlleGuidescheckbox->isChecked())
                                       g->AlleGuidescheckbox->click();
                                     const int zeile = g->zeileVonGuide(3);
                                     // A failed check here leaves only the lambda, but the test is
                                     // still marked as failed.
                                     QVERIFY(zeile > 0);
                                     // Sets the cell and then calls the handler the grid would
                                     // call, so the grid shows the state the handler acts on.
                                     g->Grid1->SetCheckBoxState(TFuehrungGuides::SpalteAnfrage, zeile, true);
                                     g->Checkboxklick(TFuehrungGuides::SpalteAnfrage, zeile, true);
                                   },
                                   {weg},
                                   {"SELECT COUNT(*) FROM guideanfragenabsagen", "SELECT COUNT(*) FROM guidefuehrungen"}};
  // Unlinking the contact stores the tour, so the count of tours must stay 0.
  w["Führung: Ansprechpartner gelöst"] = {"Führung", fuehrung,
                                          [](QDialog *d) { als<TFuehrungen>(d)->Gruppenteil->SpeedButton7->click(); },
                                          {weg},
                                          {"SELECT COUNT(*) FROM fuehrungen"}};
  // The series button stores first; the watcher set up in jedeSchreibweise cancels any series
  // dialog that store lets through.
  w["Führung: Serie"] = {"Führung", fuehrung, [](QDialog *d) { als<TFuehrungen>(d)->ToolButton17->click(); }, {weg},
                         {"SELECT COUNT(*) FROM fuehrungen"}};
  w["Führung: Bemerkung getippt, schließen"] = {"Führung", fuehrung,
                                                [](QDialog *d) {
                                                  textSetzen(als<TFuehrungen>(d)->Bemerkungenmemo, "Rampe");
                                                  d->close();
                                                },
                                                {weg},
                                                {"SELECT COUNT(*) FROM fuehrungen"}};
  // Room booking 10, the row whose equipment links kLoeschen removes; ticking the first device is
  // the write.
  w["Raumbelegung: Gerät angekreuzt"] = {"Raumbelegung", [] { return static_cast<QDialog *>(new TRaumbelegungen(nullptr, 10)); },
                                         [](QDialog *d) { als<TRaumbelegungen>(d)->Geraeteliste->item(0)->setCheckState(Qt::Checked); },
                                         {"Die Raumbuchung wurde inzwischen an einem anderen Arbeitsplatz gelöscht."},
                                         {"SELECT COUNT(*) FROM raumgeraete"}};
  w["Raumbelegung: Caterer getippt, schließen"] = {"Raumbelegung",
                                                   [] { return static_cast<QDialog *>(new TRaumbelegungen(nullptr, 10)); },
                                                   [](QDialog *d) {
                                                     textSetzen(als<TRaumbelegungen>(d)->Catereredit, "Mensa");
                                                     d->close();
                                                   },
                                                   {weg},
                                                   {"SELECT COUNT(*) FROM raumbelegungen"}};
  // Activity 3; the new name is only written by the close.
  w["Aktivität: Name getippt, schließen"] = {"Aktivität", [] { return static_cast<QDialog *>(new TAktivitaeten(3)); },
                                             [](QDialog *d) {
                                               textSetzen(als<TAktivitaeten>(d)->Name, "Inventur Nord");
                                               d->close();
                                             },
                                             {weg},
                                             {"SELECT COUNT(*) FROM aktivitaeten"}};
  // Message shared by the absence and availability editors, whose row is guide 2.
  const QString guideWeg = QStringLiteral("Der Guide wurde inzwischen an einem anderen Arbeitsplatz gelöscht.");
  w["Abwesenheit: hinzufügen"] = {"Guide", abwesenheit, [](QDialog *d) { als<Tguidezeitdetail>(d)->Hinzufuegenknopf->click(); },
                                  {guideWeg},
                                  {"SELECT COUNT(*) FROM guidezeiten"}};
  w["Abwesenheit: Grund getippt, schließen"] = {"Guide", abwesenheit,
                                                [](QDialog *d) {
                                                  // The reason memo is set directly instead of through
                                                  // textSetzen before the closing store.
                                                  als<Tguidezeitdetail>(d)->Grundmemo->setPlainText("Kur");
                                                  d->close();
                                                },
                                                {guideWeg},
                                                {"SELECT COUNT(*) FROM guidezeiten"}};
  w["Anwesenheit: hinzufügen"] = {"Guide", anwesenheit, [](QDialog *d) { als<TGuideanwesendzeiten>(d)->Hinzufuegenknopf->click(); },
                                  {guideWeg},
                                  {"SELECT COUNT(*) FROM guideverfuegbarkeit"}};
  // Ticking an offer writes nothing by itself; OK stores the template together with its offers.
  w["Mailvorlage: Angebot angekreuzt, OK"] = {"Mailvorlage",
                                              [] { return static_cast<QDialog *>(new TMailvorlagenbearbeitenformular(5, 0)); },
                                              [](QDialog *d) {
                                                auto *m = als<TMailvorlagenbearbeitenformular>(d);
                                                m->AngeboteListBox->item(0)->setCheckState(Qt::Checked);
                                                m->OKButton->click();
                                              },
                                              {"Die Mailvorlage wurde inzwischen an einem anderen Arbeitsplatz gelöscht."},
                                              {"SELECT COUNT(*) FROM mailvorlagenangebote"}};
  return w;
}


// The windows opened on one row, its key given to the constructor, that do not register that row
// as their own: a write of theirs that met the row gone would leave them open on it. A window is
// a class whose line of bases reaches QDialog; it registers in its own source or a base's.
QStringList unangemeldeteZeilenfenster(const QString &wurzel) {
  // Captures a class name beginning with T and the first public base on the same line; QDialog
  // never starts with T, so a chain of bases ends when it reaches it.
  static const QRegularExpression klasse(QStringLiteral(R"(class\s+(T\w+)\s*(?:final\s*)?:\s*public\s+(\w+))"));
  QHash<QString, QString> basis, kopf;
  // Walks every header below src, subdirectories included.
  QDirIterator it(wurzel + QStringLiteral("/src"), {QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
  QHash<QString, QString> texte;
  while (it.hasNext()) {
    const QString pfad = it.next();
    QFile f(pfad);
    // A header that cannot be read is skipped, and so are its classes.
    if (!f.open(QIODevice::ReadOnly))
      continue;
    texte[pfad] = QString::fromUtf8(f.readAll());
    // Records each class's base and header; a class declared in two headers keeps the one read
    // last.
    for (auto m = klasse.globalMatch(texte[pfad]); m.hasNext();) {
      const auto t = m.next();
      basis[t.captured(1)] = t.captured(2);
      kopf[t.captured(1)] = pfad;
    }
  }
  // Maps a header to the .cpp of the same name by dropping ".h"; a missing source gives an empty
  // text, which counts as not registering.
  const auto quelle = [](const QString &h) {
    QFile f(h.chopped(2) + QStringLiteral(".cpp"));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  };
  QStringList fehler;
  for (auto k = kopf.cbegin(); k != kopf.cend(); ++k) {
    QStringList linie{k.key()};
    // Follows the bases, capped at 20 entries so a loop cannot run forever; for example TThema
    // gives TThema, TFenster, QDialog.
    for (QString b = basis.value(k.key()); !b.isEmpty() && linie.size() < 20; b = basis.value(b))
      linie << b;
    if (!linie.contains(QStringLiteral("QDialog")))
      continue;
    // Matches a constructor in the class's own header with an int parameter, for example
    // "TThema(QWidget *eltern, int thema)"; a class without one is not treated as a window on a
    // row.
    const QRegularExpression schluessel(QStringLiteral(R"(\b%1\(([^)]*\bint\s+\w+[^)]*)\))").arg(k.key()));
    if (!schluessel.match(texte.value(k.value())).hasMatch())
      continue;
    bool angemeldet = false;
    // Registered if the source of the class or of any base in its chain contains the call
    // Eigenezeile::anmelden.
    for (const QString &c : linie)
      angemeldet = angemeldet || (kopf.contains(c) && quelle(kopf.value(c)).contains(QStringLiteral("Eigenezeile::anmelden")));
    if (!angemeldet)
      fehler << QDir(wurzel).relativeFilePath(k.value()) + QStringLiteral(": ") + k.key();
  }
  // QHash iteration order is unspecified, so the list is sorted to keep the comparisons stable.
  fehler.sort();
  return fehler;
}

} // namespace

// Another workstation deletes the row an editor shows as its own; whatever write of the editor
// meets it gone ends the editor after the one message, and a view reads again.
class TestEigenezeile : public QObject {
  Q_OBJECT
  Testdatenbank m_db;
  // Its Connection is connected to the test data in initTestCase when the database is ready.
  TDatenbank m_modul;
  // Holds the program folder and the registry file for the whole run.
  QTemporaryDir m_ordner;

  TVerbindung &v() { return m_db.verbindung(); }
  QVariant wert(const QString &sql, const QVariantList &werte = {}) { return v().einzelwert(sql, werte); }
  // The other workstation on its own connection deletes what a delete of the program there
  // takes away.
  void dortLoeschen(const QStringList &anweisungen) {
    // A separate session, so that the deletes come from another connection than the editor's; each
    // statement must finish without error.
    Fremdsitzung andere(m_db.daten());
    for (const QString &a : anweisungen)
      andere.senden(a);
    QVERIFY(andere.warten());
    QCOMPARE(andere.fehler(), QStringList());
  }
  // A non-zero count names its query in the failure; an empty nutzerhistorie means no write was
  // logged either.
  void nichtsGespeichert(const QStringList &zaehlungen) {
    for (const QString &sql : zaehlungen)
      QVERIFY2(wert(sql).toInt() == 0, qPrintable(sql));
    QCOMPARE(wert("SELECT COUNT(*) FROM nutzerhistorie").toInt(), 0);
  }

private slots:
  void initTestCase() {
    QVERIFY(m_ordner.isValid());
    // Points the registry environment variable at a file in the temporary folder.
    qputenv("VELMOR_REGISTRY_DATEI", m_ordner.filePath("registry.json").toUtf8());
    Programmordnersetzen(m_ordner.path());
    // Answers Information and Fehler messages with Ok and any question with Ja, so confirmations
    // go ahead without a user.
    Meldungen::beantworterSetzen([](const Meldungsanfrage &a) {
      return a.art == Meldungsart::Information || a.art == Meldungsart::Fehler ? Antwort::Ok : Antwort::Ja;
    });
    Adresseditoranmelden();
    if (m_db.bereit())
      QVERIFY(m_modul.Connection.verbinden(m_db.daten()));
  }
  void cleanupTestCase() {
    // Resets the clock, folder, answerer, address editor and configuration that initTestCase and
    // init set.
    Uhr::setzen({});
    Programmordnersetzen({});
    Meldungen::beantworterSetzen({});
    Adresseditorsetzen({});
    Konfig = TKonfig();
  }
  void init() {
    // Each test starts with no shown messages and a fresh configuration: user 1 with write rights
    // for tours, addresses, rooms and activities.
    Meldungen::gezeigtLeeren();
    Konfig = TKonfig();
    Konfig.Benutzernr = 1;
    Konfig.Benutzername = "anna";
    Konfig.vollstaendigerbenutzername = "Anna Admin";
    Konfig.benutzerfuehrungenschreiben = Konfig.benutzergruppenverwschreiben = Konfig.benutzerraeumeschreiben = true;
    Konfig.benutzeraktivitaetenschreiben = true;
    Konfig.nichtgebuchterGuide = "1";
    Uhr::setzen(kHier);
    // Reloading the fixture first empties every table it touches, so the rows that one test
    // deleted are back for the next.
    if (m_db.bereit())
      QVERIFY(m_db.sqlLaden(kFixture));
  }

  // Every editor and each of its writes: a tick, an added row, a store at once, a store before
  // an action, the close. The one message, the editor ends, nothing is stored, and what the user
  // does next in it does nothing.
  void jedeSchreibweise_data() {
    // One data row per scenario name, passed on as the column "weg".
    QTest::addColumn<QString>("weg");
    for (const QString &name : schreibwege().keys())
      QTest::newRow(qPrintable(name)) << name;
  }
  void jedeSchreibweise() {
    TESTDATENBANK(m_db);
    QFETCH(QString, weg);
    const Schreibweg s = schreibwege().value(weg);
    // The window is deleted when the test ends, even when a check fails.
    const std::unique_ptr<QDialog> w(s.oeffnen());
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    // What the window wrote as it opened is no part of what follows.
    QVERIFY(m_db.sqlLaden("DELETE FROM nutzerhistorie;"));
    Meldungen::gezeigtLeeren();
    dortLoeschen(kLoeschen.value(s.zeile));
    // A series dialog that a store before it let through is given up.
    QTimer waechter;
    // The timer cancels any series dialog; only the series scenario opens one.
    jedesMalBeantworten<TTerminserie>(waechter, [](TTerminserie *t, int) { t->AbbrechenButton->click(); });

    s.schreiben(w.get());
    QCOMPARE(Meldungen::gezeigt(), s.meldungen);
    // Eigenezeile::beendet must report the window as ended right after the first write.
    QVERIFY(Eigenezeile::beendet(w.get()));
    nichtsGespeichert(s.nichts);
    // The same again before the window is gone: nothing more is written, and nothing told.
    s.schreiben(w.get());
    QCOMPARE(Meldungen::gezeigt(), s.meldungen);
    // The window disappears later than the first write, so this waits until it is hidden before
    // the third write.
    QTRY_VERIFY(!w->isVisible());
    s.schreiben(w.get());
    QCOMPARE(Meldungen::gezeigt(), s.meldungen);
    nichtsGespeichert(s.nichts);
  }

  // Every window opened on a row of its own registers it, so that the rule above reaches it
  // without being listed; a new one that does not is found.
  void jedesZeilenfensterMeldetSichAn() {
    // First checks the real source tree, whose path comes from a build macro.
    const QStringList fehler = unangemeldeteZeilenfenster(QStringLiteral(VELMOR_SOURCE_DIR));
    QVERIFY2(fehler.isEmpty(), qPrintable(fehler.join(QLatin1Char('\n'))));
    QTemporaryDir baum;
    QVERIFY(QDir().mkpath(baum.filePath(QStringLiteral("src/resources"))));
    const auto schreiben = [&baum](const QString &name, const QByteArray &text) {
      QFile f(baum.filePath(QStringLiteral("src/resources/") + name));
      return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
    };
    // A base dialog without an int constructor, which is therefore not reported itself.
    QVERIFY(schreiben(QStringLiteral("Fenster.h"), "class TFenster : public QDialog {};\n"));
    // A derived window with an int key, whose source does not register, must be reported with its
    // relative header path.
    QVERIFY(schreiben(QStringLiteral("Thema.h"), "class TThema : public TFenster {\npublic:\n  TThema(QWidget *eltern, int thema);\n};\n"));
    QVERIFY(schreiben(QStringLiteral("Thema.cpp"), "TThema::TThema(QWidget *eltern, int thema) : TFenster(eltern) {}\n"));
    QCOMPARE(unangemeldeteZeilenfenster(baum.path()), QStringList{QStringLiteral("src/resources/Thema.h: TThema")});
    // Once the base's source registers, the derived class counts as registered through its chain
    // and the list is empty.
    QVERIFY(schreiben(QStringLiteral("Fenster.cpp"), "void anmelden() { Eigenezeile::anmelden(this, t, k); }\n"));
    QCOMPARE(unangemeldeteZeilenfenster(baum.path()), QStringList());
  }

  // The day overview whose tour another workstation deleted: a guide's interest is refused with
  // the one message, and the overview reads again instead of showing the tour from memory.
  void tagesuebersichtNachAbgelehntemInteresse() {
    TESTDATENBANK(m_db);
    Konfig.benutzerguidezaehler = 3;
    TTagesuebersicht k;
    // Day mode on the fixture day, so that tour 40 appears in the plan as entry "F40".
    k.modusSetzen(Kalender::Modus::Tag);
    k.Dateedit1->setDate(QDate(2026, 6, 10));
    k.Zeitraumanzeigen(QDate(2026, 6, 10));
    k.show();
    QVERIFY(k.Plan->eintrag("F40"));
    k.Plan->eintragWaehlen("F40");
    // As guide 3, who is not booked, the interest button is enabled for the chosen tour.
    QVERIFY(k.ToolButton7->isEnabled());
    dortLoeschen(kLoeschen.value("Führung"));
    k.ToolButton7->click();
    // The refused interest shows the generic message once, and the overview reloads without the
    // tour.
    QCOMPARE(Meldungen::gezeigt(), QStringList{TTabelle::meldungGeloescht()});
    QVERIFY(!k.Plan->eintrag("F40"));
    QCOMPARE(k.Anzahlfuehrungen, 0);
    QCOMPARE(wert("SELECT COUNT(*) FROM interesseanfuehrung").toInt(), 0);
  }

  // The tour form open while another workstation deletes its contact person: after the form's own
  // store before "Serie" it shows the tour as stored, with no contact key, and its group mail
  // goes to the group, not to the deleted contact.
  void gespeichertNachKontaktGeloescht_data() {
    QTest::addColumn<bool>("getippt");
    QTest::newRow("nichts getippt") << false;
    QTest::newRow("Bemerkung getippt") << true;
  }
  void gespeichertNachKontaktGeloescht() {
    TESTDATENBANK(m_db);
    QFETCH(bool, getippt);
    TFuehrungen f(40);
    f.resize(1280, 800);
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    TFuehrungGruppe *g = f.Gruppenteil;
    // Before the delete the form shows contact 12 and that contact's mail address.
    QCOMPARE(g->ComboBox1->currentText(), QString("Berg, Ida"));
    QCOMPARE(f.Dokumentteil->gezeigteEmail(), QString("berg@example.org"));
    // The program's delete of a contact: the tours keep the name of the day and name no contact.
    dortLoeschen({"UPDATE fuehrungen SET ansprechpartnernr = -1 WHERE ansprechpartnernr = 12", "DELETE FROM gruppen WHERE zaehler = 12"});
    if (getippt)
      textSetzen(f.Bemerkungenmemo, "Rampe");
    QTimer waechter;
    // The store runs before the series dialog opens; the dialog is cancelled and the watcher is
    // stopped after the click.
    jedesMalBeantworten<TTerminserie>(waechter, [](TTerminserie *t, int) { t->AbbrechenButton->click(); });
    f.ToolButton17->click();
    waechter.stop();
    // The tour itself still exists, so storing it gives no message and the form stays open.
    QCOMPARE(Meldungen::gezeigt(), QStringList());
    QVERIFY(f.isVisible());
    const TDatensatz gespeichert = v().zeilen("SELECT * FROM fuehrungen WHERE zaehler = 40").value(0);
    QCOMPARE(gespeichert.alsInt("ansprechpartnernr"), -1);
    QCOMPARE(gespeichert.alsText("bemerkungen"), getippt ? QString("Rampe") : QString());
    QCOMPARE(f.Fuehrung.alsInt("ansprechpartnernr"), -1);
    // The name field shows the name stored in the tour, since no contact row is left to derive it
    // from.
    QCOMPARE(f.Ansprechpartneredit->text(), gespeichert.alsText("ansprechpartner"));
    // The combo box no longer selects a contact, 12 is gone from its key list, and the contact
    // mail field is hidden.
    QCOMPARE(g->ComboBox1->currentIndex(), -1);
    QVERIFY(!g->AnsprechpartnerZaehlerList.contains("12"));
    QVERIFY(g->Ansprechpartneremailedit->isHidden());
    // Mail now goes to the school's service address, the group's own.
    QCOMPARE(f.Dokumentteil->gezeigteEmail(), QString("sekretariat@example.org"));
    // The close stores nothing of the deleted contact back.
    f.close();
    QTRY_VERIFY(!f.isVisible());
    // Closing must not store key 12 back; the tour keeps -1.
    QCOMPARE(wert("SELECT ansprechpartnernr FROM fuehrungen WHERE zaehler = 40").toInt(), -1);
    QCOMPARE(Meldungen::gezeigt(), QStringList());
    // The other workstation's change is none of this user's: the history starts from it.
    QCOMPARE(wert("SELECT COUNT(*) FROM nutzerhistorie WHERE LOWER(feldname) LIKE 'ansprechpartner%'").toInt(), 0);
  }
};

// Creates the application and runs the private slots in order.
QTEST_MAIN(TestEigenezeile)
#include "tst_eigenezeile.moc"
