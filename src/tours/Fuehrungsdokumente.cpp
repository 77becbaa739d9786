/*
 * Reads a tour with its group, contact, guide and topic through one query, and builds the tour's
 * document, mail, letter, invoice and print actions on top of it. Documents are files in a folder
 * taken from the configuration, either one folder per tour or one shared folder with the tour
 * number in the file name. Mail and letter actions set shared globals (Popupkontext,
 * Vorlagenkontext, Mailempfaenger, Alspdfsenden, Direktdrucken) that the template menus read
 * afterwards. The two page widgets, the document list and the sent list, act on the tour set with
 * setFuehrung and ask the optional Aktionpruefen callback before each action.
 */
#include "Fuehrungsdokumente.h"

#include "components/Briefe.h"
#include "components/Felderlisten.h"
#include "components/MultiSendMail.h"
#include "components/Office.h"
#include "components/Platzhalter.h"
#include "components/Vorlagenmenues.h"
#include "components/druckformulareunit.h"
#include "core/Datenbanken.h"
#include "core/Konfiguration.h"
#include "core/Tools.h"
#include "platform/Meldungen.h"
#include "platform/Verbindung.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// Returns null when there is no database; every caller here checks for null before using it.
TVerbindung *verbindung() {
  TDatenbank *db = Datenbank();
  return db ? &db->Connection : nullptr;
}

// Returns an empty record when there is no connection, the tour number is not positive, or no row
// matches. The LEFT JOINs keep the tour row when its group, guide or topic is missing, with those
// columns null. The contact join only matches for ansprechpartnernr > 0, so kontaktzaehler is null
// when there is no contact.
TDatensatz tour(int fuehrung) {
  TVerbindung *v = verbindung();
  if (!v || fuehrung <= 0)
    return {};
  const QList<TDatensatz> z = v->zeilen(
      QStringLiteral("SELECT f.zaehler, f.von, f.bis, f.gruppennr, f.ansprechpartnernr, f.guidenr, f.themennr, f.kategorie, f.herkunft, "
                     "f.nichterschienen, g.email AS gruppenemail, k.email AS kontaktemail, k.zaehler AS kontaktzaehler, "
                     "gu.email AS guideemail, t.thema, t.angebot "
                     "FROM fuehrungen f LEFT JOIN gruppen g ON g.zaehler = f.gruppennr "
                     "LEFT JOIN gruppen k ON k.zaehler = f.ansprechpartnernr AND f.ansprechpartnernr > 0 "
                     "LEFT JOIN guides gu ON gu.zaehler = f.guidenr LEFT JOIN themen t ON t.zaehler = f.themennr "
                     "WHERE f.zaehler = ?"),
      {fuehrung});
  // Only the first row is used.
  return z.isEmpty() ? TDatensatz() : z.first();
}

// Reads the user's tour write right from the configuration; when it is missing it shows a notice,
// so callers can just return.
bool schreibrecht(QWidget *fenster) {
  if (Konfig.benutzerfuehrungenschreiben)
    return true;
  Meldungen::hinweis(QStringLiteral("Sie haben keine Schreibrechte."), fenster);
  return false;
}

bool tourGefunden(const TDatensatz &t, QWidget *fenster) {
  if (!t.leer())
    return true;
  Meldungen::hinweis(QStringLiteral("Die Führung wurde nicht gefunden."), fenster);
  return false;
}

// Formats the tour start as "dd.MM.yyyy um hh:mm Uhr"; with no valid start both parts are empty,
// leaving " um  Uhr".
QString datumUndZeit(const TDatensatz &t) {
  const QDateTime von = t.alsDatumZeit(QStringLiteral("von"));
  return von.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" um ") + von.toString(QStringLiteral("hh:mm")) + QStringLiteral(" Uhr");
}

// A mail link with recipient and subject (the form's plain mails).
bool mailverknuepfung(const QString &an, const QString &betreff, QWidget *fenster) {
  // The body is passed empty: only the subject and recipient are filled in.
  return Mailverknuepfungoeffnen(betreff, {}, an, fenster);
}

// The group or contact mail: recorded once it went out, with the tour's attachments.
bool tourmail(const TDatensatz &t, const QString &an, QWidget *fenster) {
  // The protocol record stores the subject as its file name, the shown address as the recipient
  // text, and the tour and group numbers. The attachments come from the tour's topic and category.
  const QString betreff = Fuehrungsmailbetreff(t.alsInt(QStringLiteral("zaehler")));
  TMailprotokoll p;
  p.dateiname = betreff;
  p.empfaengertext = an;
  p.fuehrung = t.alsInt(QStringLiteral("zaehler"));
  p.empfaenger = t.alsInt(QStringLiteral("gruppennr"));
  p.empfaengertyp = QStringLiteral("Führung");
  const QStringList anhaenge = Anhaengeermitteln(t.alsInt(QStringLiteral("themennr")), t.alsText(QStringLiteral("kategorie")));
  TMailergebnis e;
  if (anhaenge.isEmpty()) {
    // Recorded as it went out: by the mail program, or from the compose window offered when
    // there is none.
    TMailnachricht m;
    m.an = QStringList{an};
    m.betreff = betreff;
    e = Mailverknuepfungsenden(m, fenster, &p);
  } else {
    e = Mailsenden(an, betreff, {}, QStringLiteral(";"), false, &anhaenge, fenster, &p);
  }
  // Only a sent or handed-over mail counts as success; any other result gives false.
  return e == TMailergebnis::Gesendet || e == TMailergebnis::Uebergeben;
}

// Trims the configured folder, turns backslashes into slashes and drops trailing slashes but keeps
// a lone "/". Example: "C:\Docs\" becomes "C:/Docs".
QString dokumentordnerbasis() {
  QString ordner = Konfig.wordformularspeicherpfad.trimmed();
  ordner.replace(QLatin1Char('\\'), QLatin1Char('/'));
  while (ordner.size() > 1 && ordner.endsWith(QLatin1Char('/')))
    ordner.chop(1);
  return ordner;
}
}

// Empty when no folder is configured. With one folder per tour the tour number is appended: base
// "/docs" and tour 42 give "/docs/42"; otherwise every tour shares the base folder.
QString Fuehrungsdokumentordner(int fuehrung) {
  const QString basis = dokumentordnerbasis();
  if (basis.isEmpty())
    return {};
  return Konfig.Worddokumenteinordnernabspeichern ? basis + QLatin1Char('/') + QString::number(fuehrung) : basis;
}

QList<TFuehrungsdokument> Fuehrungsdokumenteermitteln(int fuehrung) {
  QList<TFuehrungsdokument> liste;
  const QString ordner = Fuehrungsdokumentordner(fuehrung);
  // The tour number is checked after building the folder; tours 0 and below always get an empty
  // list.
  if (ordner.isEmpty() || fuehrung <= 0)
    return liste;
  QDir d(ordner);
  // "_42" ends the name or is followed by "_" or "." (so tour 420 does not count for 42).
  const QRegularExpression eigene(QStringLiteral("_%1(?:$|[_.])").arg(fuehrung));
  // Lists files and folders, hidden and system entries included, sorted by name. In a tour's own
  // folder every entry counts; in the shared folder only files whose name matches the tour number
  // do.
  for (const QFileInfo &f : d.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name)) {
    if (!Konfig.Worddokumenteinordnernabspeichern && (!f.isFile() || !eigene.match(f.fileName()).hasMatch()))
      continue;
    // Each entry keeps its name, its absolute path and its last change time.
    liste.append({f.fileName(), f.absoluteFilePath(), f.lastModified()});
  }
  return liste;
}

QList<TDatensatz> Versandlisteermitteln(int fuehrung) {
  TVerbindung *v = verbindung();
  if (!v)
    return {};
  // Sent entries come in uid order; with no connection the list is empty.
  return v->zeilen(QStringLiteral("SELECT * FROM dokumentegesendet WHERE fuehrung = ? ORDER BY uid"), {fuehrung});
}

bool Fuehrungsdokumentoeffnen(int fuehrung, const QString &name, QWidget *fenster) {
  const QString ordner = Fuehrungsdokumentordner(fuehrung);
  if (ordner.isEmpty() || name.isEmpty())
    return false;
  // Only the last path part of name is used, so "a/b.docx" opens "b.docx" in the tour's folder;
  // the folder is also passed as the allowed folder list.
  return Dateioeffnen(QDir(ordner).filePath(QFileInfo(name).fileName()), {ordner}, fenster);
}

bool Fuehrungsdokumenteloeschen(int fuehrung, const QStringList &namen, QWidget *fenster) {
  const QString ordner = Fuehrungsdokumentordner(fuehrung);
  if (ordner.isEmpty() || namen.isEmpty())
    return false;
  // The documents are the tour's: deleting them changes the tour.
  if (!schreibrecht(fenster))
    return false;
  // The question comes after the write right check, so a user without the right sees only the
  // rights notice.
  if (!Meldungen::frage(QStringLiteral("Sollen die gewählten Dokumente wirklich gelöscht werden?"), fenster))
    return false;
  bool geloescht = false;
  QStringList fehlgeschlagen;
  // Names that Dateiimordner rejects for this folder are skipped without a message.
  for (const QString &n : namen) {
    const QString datei = QDir(ordner).filePath(QFileInfo(n).fileName());
    if (!Dateiimordner(datei, {ordner}))
      continue;
    // A failed remove is reported only when the file still exists afterwards; a file already gone
    // is neither deleted nor listed.
    if (QFile::remove(datei))
      geloescht = true;
    else if (QFileInfo::exists(datei))
      fehlgeschlagen << n;
  }
  if (!fehlgeschlagen.isEmpty())
    Meldungen::hinweis(QStringLiteral("Diese Dokumente konnten nicht gelöscht werden:\r") + fehlgeschlagen.join(QLatin1Char('\r')), fenster);
  return geloescht;
}

void Fuehrungsdokumentemailen(int fuehrung, const QStringList &namen, QWidget *fenster) {
  if (!schreibrecht(fenster))
    return;
  const TDatensatz t = tour(fuehrung);
  if (!tourGefunden(t, fenster))
    return;
  const QString betreff = Fuehrungsmailbetreff(fuehrung);
  const QString an = Fuehrungsmailadresse(fuehrung);
  const QString ordner = Fuehrungsdokumentordner(fuehrung);
  QStringList dateien;
  for (const QString &n : namen)
    dateien << QDir(ordner).filePath(QFileInfo(n).fileName());
  // With nothing ticked a plain mail link without attachments opens; otherwise the ticked files go
  // out as attachments.
  if (dateien.isEmpty()) {
    mailverknuepfung(an, betreff, fenster);
    return;
  }
  Mailsenden(an, betreff, {}, QStringLiteral(";"), false, &dateien, fenster);
}

QString Fuehrungsmailbetreff(int fuehrung) {
  // The subject comes from the tour's start time; for a tour that is not found that time is
  // invalid.
  return Besuchsmailbetreff(tour(fuehrung).alsDatumZeit(QStringLiteral("von")));
}

QString Guidemailbetreff(int fuehrung) {
  const TDatensatz t = tour(fuehrung);
  const QString einrichtung = Einrichtunglesen();
  const QString fuehrungstext = QStringLiteral("Führung am ") + datumUndZeit(t) + QStringLiteral(", Thema ") + t.alsText(QStringLiteral("thema"));
  // The institution name leads the subject, separated by a space, only when it is not empty.
  return einrichtung.isEmpty() ? fuehrungstext : einrichtung + QLatin1Char(' ') + fuehrungstext;
}

bool Gruppenmailsenden(int fuehrung, const QString &gezeigteEmail, QWidget *fenster) {
  if (!schreibrecht(fenster))
    return false;
  const TDatensatz t = tour(fuehrung);
  // The mail only goes out when the tour is found; the short-circuit stops at the notice
  // otherwise.
  return tourGefunden(t, fenster) && tourmail(t, gezeigteEmail, fenster);
}

bool Ansprechpartnermailsenden(int fuehrung, QWidget *fenster) {
  const TDatensatz t = tour(fuehrung);
  // Without a tour or contact this returns false before the rights check, so no notice is shown at
  // all.
  if (t.leer() || t.istNull(QStringLiteral("kontaktzaehler")))
    return false;
  if (!schreibrecht(fenster))
    return false;
  return tourmail(t, t.alsText(QStringLiteral("kontaktemail")), fenster);
}

bool Guidemailsenden(int fuehrung, QWidget *fenster) {
  if (!schreibrecht(fenster))
    return false;
  const TDatensatz t = tour(fuehrung);
  if (!tourGefunden(t, fenster))
    return false;
  return mailverknuepfung(t.alsText(QStringLiteral("guideemail")), Guidemailbetreff(fuehrung), fenster);
}

void Mailmenuevorbereiten(TMailknopf knopf, int fuehrung, const QString &gezeigteEmail) {
  // The menu's mail is one of this tour, whatever letter another window made last.
  Popupkontext = QStringLiteral("fuehrungen");
  Vorlagenkontext.fuehrung = fuehrung;
  const TDatensatz t = tour(fuehrung);
  switch (knopf) {
  case TMailknopf::Gruppe:
    Mailempfaenger = gezeigteEmail;
    Mailempfaengerart = QStringLiteral("Gruppen");
    // Null origin or offer becomes an empty string, so the template menu never gets a leftover
    // value from the previous call.
    Mailherkunft = t.istNull(QStringLiteral("herkunft")) ? QString() : t.alsText(QStringLiteral("herkunft"));
    Mailangebot = t.istNull(QStringLiteral("angebot")) ? QString() : t.alsText(QStringLiteral("angebot"));
    Mailvorlagenmenuefuellen();
    break;
  case TMailknopf::Ansprechpartner:
    // The recipient is only set when the tour has a contact.
    if (!t.istNull(QStringLiteral("kontaktzaehler")))
      Mailempfaenger = t.alsText(QStringLiteral("kontaktemail"));
    break;
  case TMailknopf::Guide:
    Mailempfaenger = t.alsText(QStringLiteral("guideemail"));
    break;
  }
}

void Fuehrungsbriefvorbereiten(int fuehrung, bool pdf, QWidget *fenster) {
  // The letter settings are shared globals: PDF or not, never direct printing, and the tour, its
  // group and the parent window for the template that is chosen next.
  Alspdfsenden = pdf;
  Direktdrucken = false;
  Popupkontext = QStringLiteral("fuehrungen");
  Vorlagenkontext.fuehrung = fuehrung;
  Vorlagenkontext.gruppe = tour(fuehrung).alsInt(QStringLiteral("gruppennr"));
  Vorlagenkontext.fenster = fenster;
}

QString Fuehrungsrechnungerstellen(int fuehrung, QWidget *fenster) {
  Alspdfsenden = false;
  Direktdrucken = false;
  Popupkontext = QStringLiteral("fuehrungen");
  const TDatensatz t = tour(fuehrung);
  if (!tourGefunden(t, fenster))
    return {};
  // The template depends on the tour's origin and whether the group did not show up; a relative
  // path is taken inside the Word template folder.
  QString vorlage = Rechnungsvorlageermitteln(t.alsInt(QStringLiteral("herkunft")), t.alsBool(QStringLiteral("nichterschienen"))).trimmed();
  vorlage.replace(QLatin1Char('\\'), QLatin1Char('/'));
  if (!vorlage.isEmpty() && QFileInfo(vorlage).isRelative())
    vorlage = Wordvorlagenordner() + vorlage;
  if (vorlage.isEmpty() || !QFileInfo(vorlage).isFile()) {
    Meldungen::hinweis(QStringLiteral("Das Rechnungsformular wurde nicht gefunden.\rBitte tragen Sie im Konfigurationsmodul ein "
                                      "Rechnungsformular im Bereich Herkunft ein."),
                       fenster);
    return {};
  }
  // The placeholder list is built for this tour; when it cannot be built the tour counts as not
  // found.
  const std::optional<TPlatzhalterliste> liste = Platzhalterlisteerstellen(fuehrung, QStringLiteral("fuehrungen"), 0);
  if (!liste) {
    Meldungen::hinweis(QStringLiteral("Die Führung wurde nicht gefunden."), fenster);
    return {};
  }
  // Returns what Wordvorlageausfuellen returns; each failure path above returns an empty string.
  return Wordvorlageausfuellen(*liste, vorlage, fuehrung, fenster);
}

void Begleitungslistedrucken(int fuehrung, bool preview, QWidget *fenster) {
  TVerbindung *v = verbindung();
  if (!v)
    return;
  Tdruckformulare druck(fenster);
  // When the tour's list row is not found, Fuehrungen stays empty before printing.
  if (const std::optional<TDatensatz> zeile = Fuehrungslistenzeile(*v, fuehrung))
    druck.Fuehrungen << *zeile;
  druck.aktuelleFuehrung = 0;
  druck.printBegleitungsliste(preview, QStringLiteral("Angebot (Nr.: ") + Zahlmitnullenauffuellen(fuehrung, 6) + QLatin1Char(')'), true);
}

void Fuehrungstextfelderanzeigen(int fuehrung, QWidget *fenster) { Felderlisteanzeigen(fuehrung, QStringLiteral("fuehrungen"), fenster); }

// --- Pages ------------------------------------------------------------------------------------

TFuehrungsdokumenteseite::TFuehrungsdokumenteseite(QWidget *eltern) : QWidget(eltern) {
  // Three columns: 0 the tick box, 1 the change date, 2 the file name; both headers are hidden.
  setObjectName(QStringLiteral("vorhandeneDokumente"));
  Listbox1 = new QTableWidget(0, 3, this);
  Listbox1->setObjectName(QStringLiteral("Listbox1"));
  Listbox1->horizontalHeader()->hide();
  Listbox1->verticalHeader()->hide();
  Listbox1->setSelectionBehavior(QAbstractItemView::SelectRows);
  Listbox1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Listbox1->setToolTip(QStringLiteral("Ein Doppelklick auf den Dateinamen öffnet das gewählte Dokument."));
  SpeedButton17 = new QPushButton(QStringLiteral("E-Mail schreiben"), this);
  SpeedButton17->setObjectName(QStringLiteral("SpeedButton17"));
  SpeedButton18 = new QPushButton(QStringLiteral("löschen"), this);
  SpeedButton18->setObjectName(QStringLiteral("SpeedButton18"));
  auto *knoepfe = new QHBoxLayout;
  knoepfe->addWidget(SpeedButton17);
  knoepfe->addWidget(SpeedButton18);
  knoepfe->addStretch();
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(Listbox1, 1);
  layout->addLayout(knoepfe);
  // Aktionpruefen is optional: when it is not set, every action is allowed.
  const auto darf = [this] { return !Aktionpruefen || Aktionpruefen(); };
  // A double click in any cell of a row opens the file named in column 2 of that row.
  connect(Listbox1, &QTableWidget::cellDoubleClicked, this, [this, darf](int r, int) {
    if (QTableWidgetItem *e = Listbox1->item(r, 2); e && darf())
      Fuehrungsdokumentoeffnen(m_fuehrung, e->text(), this);
  });
  connect(SpeedButton17, &QPushButton::clicked, this, [this, darf] {
    if (darf())
      Fuehrungsdokumentemailen(m_fuehrung, angehakt(), this);
  });
  connect(SpeedButton18, &QPushButton::clicked, this, [this, darf] {
    // The list is only refilled when at least one file was deleted.
    if (darf() && Fuehrungsdokumenteloeschen(m_fuehrung, angehakt(), this))
      Dokumentelistefuellen();
  });
}

// Setting the tour always refills the list, so the page never shows another tour's files.
void TFuehrungsdokumenteseite::setFuehrung(int fuehrung) {
  m_fuehrung = fuehrung;
  Dokumentelistefuellen();
}

bool TFuehrungsdokumenteseite::Dokumentelistefuellen() {
  Listbox1->setRowCount(0);
  // The list, the mail and the delete button need a configured folder and at least one entry;
  // deleting also needs the write right.
  const bool ordner = !Fuehrungsdokumentordner(m_fuehrung).isEmpty();
  const QList<TFuehrungsdokument> liste = Fuehrungsdokumenteermitteln(m_fuehrung);
  for (int i = 0; i < liste.size(); ++i) {
    Listbox1->insertRow(i);
    auto *haken = new QTableWidgetItem;
    // The tick cell is enabled and checkable but not selectable or editable.
    haken->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    haken->setCheckState(Qt::Unchecked);
    Listbox1->setItem(i, 0, haken);
    const QString datum = i == 0 ? liste[i].geaendert.toString(QStringLiteral("dd.MM.yyyy"))
                                 : liste[i].geaendert.toString(QStringLiteral("dd.MM.yyyy,hh:mm:ss"));
    Listbox1->setItem(i, 1, new QTableWidgetItem(datum));
    Listbox1->setItem(i, 2, new QTableWidgetItem(liste[i].name));
  }
  Listbox1->resizeColumnsToContents();
  const bool sichtbar = ordner && !liste.isEmpty();
  Listbox1->setEnabled(sichtbar);
  SpeedButton17->setEnabled(sichtbar);
  SpeedButton18->setEnabled(sichtbar && Konfig.benutzerfuehrungenschreiben);
  // The signal and the return value both carry whether the page has anything to show.
  emit sichtbarkeitGeaendert(sichtbar);
  return sichtbar;
}

// Collects the file names of ticked rows in row order; rows missing a cell are skipped.
QStringList TFuehrungsdokumenteseite::angehakt() const {
  QStringList namen;
  for (int r = 0; r < Listbox1->rowCount(); ++r)
    if (Listbox1->item(r, 0) && Listbox1->item(r, 0)->checkState() == Qt::Checked && Listbox1->item(r, 2))
      namen << Listbox1->item(r, 2)->text();
  return namen;
}

TFuehrungsversandliste::TFuehrungsversandliste(QWidget *eltern) : QWidget(eltern) {
  setObjectName(QStringLiteral("Historie"));
  HGrid = new QTableWidget(0, 6, this);
  HGrid->setObjectName(QStringLiteral("HGrid"));
  HGrid->setHorizontalHeaderLabels({QStringLiteral("gesendet am"), QStringLiteral("Datei/Betreff"), QStringLiteral("Benutzer"),
                                    QStringLiteral("Typ"), QStringLiteral("Empfänger"), QStringLiteral("Text")});
  HGrid->verticalHeader()->hide();
  HGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  HGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
  HGrid->setToolTip(QStringLiteral("Ein Doppelklick auf den Dateinamen öffnet das gewählte Dokument."));
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(HGrid);
  // A written document opens when it is still there; a mail subject opens nothing.
  connect(HGrid, &QTableWidget::cellDoubleClicked, this, [this](int r, int) {
    // Only rows of type "Datei" open, and only when the text in column 1 still names an existing
    // file.
    const QTableWidgetItem *e = HGrid->item(r, 1);
    const QTableWidgetItem *typ = HGrid->item(r, 3);
    if (e && typ && typ->text() == QLatin1String("Datei") && QFileInfo(e->text()).isFile() && (!Aktionpruefen || Aktionpruefen()))
      Worddokumentoeffnen(e->text(), this);
  });
}

void TFuehrungsversandliste::setFuehrung(int fuehrung) {
  m_fuehrung = fuehrung;
  Versandlistefuellen();
}

// The row count is set to the number of records, and every cell is replaced on each call.
void TFuehrungsversandliste::Versandlistefuellen() {
  const QList<TDatensatz> zeilen = Versandlisteermitteln(m_fuehrung);
  HGrid->setRowCount(int(zeilen.size()));
  for (int r = 0; r < zeilen.size(); ++r) {
    const TDatensatz &z = zeilen[r];
    const QDateTime am = z.alsDatumZeit(QStringLiteral("gesendetam"));
    // An invalid send time gives an empty cell instead of a formatted date.
    const QStringList werte{am.isValid() ? am.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")) : QString(),
                            z.alsText(QStringLiteral("dateiname")),
                            z.alsText(QStringLiteral("benutzer")),
                            z.alsText(QStringLiteral("dateityp")),
                            z.alsText(QStringLiteral("empfaengertext")),
                            z.alsText(QStringLiteral("text"))};
    for (int c = 0; c < werte.size(); ++c)
      HGrid->setItem(r, c, new QTableWidgetItem(werte[c]));
  }
  // Only the first five columns fit their content; the text column keeps its width.
  for (int c = 0; c < 5; ++c)
    HGrid->resizeColumnToContents(c);
}
