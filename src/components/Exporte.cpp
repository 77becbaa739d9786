/*
 * Exports tables of strings to spreadsheet files and imports a spreadsheet into a database table.
 * On the export side, placeholder lists or address rows become a TWertetabelle whose first row is
 * the header. That table goes to either the workbook writer or the .xls writer, chosen by
 * Konfig.excelviaole, the same setting that picks the file filter and extension. On the import
 * side, the TImportspaltenwahl dialog's fuellen reads the file and lists the table's columns, and
 * the user maps the file columns, in order, to fields. OKClick then converts and writes all rows
 * in one transaction and rolls everything back on any error or stop; Excelimportieren ties the
 * file choice, the dialog and the final summary together.
 */
#include "Exporte.h"

#include "Gruppenspalten.h"
#include "Platzhalter.h"

#include "core/Datenbanken.h"
#include "core/Konfiguration.h"
#include "core/Tablehistory.h"
#include "core/Adresssuche.h"
#include "core/Eintragschreiben.h"
#include "core/Verweise.h"
#include "core/Zeileneinfuegen.h"
#include "platform/Dateidialog.h"
#include "platform/Fehler.h"
#include "core/Tools.h"
#include "platform/Abfragemodell.h"
#include "platform/Dateiablage.h"
#include "platform/Excelmappe.h"
#include "platform/Knopfzeile.h"
#include "platform/Meldungen.h"
#include "platform/Tabelle.h"
#include "platform/Tabellendatei.h"
#include "platform/Verbindung.h"
#include "platform/Fensterlauf.h"
#include "platform/Fortschritt.h"
#include "platform/Sanduhr.h"
#include "platform/Uhr.h"

#include <QApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSaveFile>
#include <QSet>
#include <QSqlField>
#include <QSqlRecord>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

namespace {
const QString kLeerfeld = QStringLiteral("Leerfeld");

// When set, Excelimportieren asks it for the file instead of opening the file dialog; an empty
// function brings the dialog back.
std::function<QString(QWidget *)> g_dateiwahl;
}

void Importdateiwahlsetzen(std::function<QString(QWidget *)> wahl) { g_dateiwahl = std::move(wahl); }

// Builds a cell address from a 1-based column. Example (3, 28): b = 1 and letzter = 2 give 'B',
// the prefix is "A", so the result is "AB3"; column 26 gives b = 0 and 'Z', so "Z3".
QString Zelladressebilden(int zeile, int spalte) {
  int b = spalte / 26;
  if (spalte % 26 == 0)
    --b;
  const int letzter = spalte % 26;
  const QChar l = letzter == 0 ? QLatin1Char('Z') : QChar('A' + letzter - 1);
  QString t;
  // The prefix letter covers two-letter columns: column 53 gives b = 2 and letzter = 1, so "BA".
  if (b == 1)
    t = QStringLiteral("A");
  else if (b > 1)
    t = QChar('A' + b - 1);
  return t + l + QString::number(zeile);
}

bool Exceltabelleexportieren(const TWertetabelle &werte, const QString &datei, QString *fehler) {
  TExcelMappe mappe(datei, QStringLiteral("Exporttabelle"));
  if (!mappe.ok())
    return scheitern(fehler, QStringLiteral("Die Datei \"%1\" kann nicht angelegt werden.").arg(datei));
  // Rows and columns are passed 0-based, and each cell is written as text.
  for (int r = 0; r < werte.size(); ++r)
    for (int c = 0; c < werte[r].size(); ++c)
      mappe.text(r, c, werte[r][c]);
  return mappe.speichern(fehler);
}

bool XLSTabelleschreiben(const TWertetabelle &werte, const QString &datei, QString *fehler) {
  QSaveFile f(datei);
  // QSaveFile writes aside and replaces the target only on commit; opening and the owner-only step
  // must both succeed.
  if (!f.open(QIODevice::WriteOnly) || !Dateiablage::nurFuerBesitzer(f))
    return scheitern(fehler, QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden: %2").arg(datei, f.errorString()));
  // Putting ok in every loop condition stops the writing at the first failing cell.
  bool ok = Tabellendatei::XLSAnfangschreiben(f);
  for (int r = 0; ok && r < werte.size(); ++r)
    for (int c = 0; ok && c < werte[r].size(); ++c)
      ok = Tabellendatei::XLSZelleschreiben(f, c + 1, r + 1, werte[r][c]);
  ok = ok && Tabellendatei::XLSEndeschreiben(f);
  if (!ok) {
    // Discards the partly written data, so an existing file at that path stays as it was.
    f.cancelWriting();
    return scheitern(fehler, QStringLiteral("Die Datei \"%1\" konnte nicht geschrieben werden (zu viele Zeilen oder Spalten für das "
                                            "Format .xls?).")
                                 .arg(datei));
  }
  if (!f.commit())
    return scheitern(fehler, QStringLiteral("Die Datei \"%1\" konnte nicht gespeichert werden: %2").arg(datei, f.errorString()));
  return true;
}

QString Exportdateifilter() {
  return Konfig.excelviaole ? QStringLiteral("Exceldatei (*.xlsx)") : QStringLiteral("Exceldatei (*.xls)");
}
QString Exportdateiendung() { return Konfig.excelviaole ? QStringLiteral("xlsx") : QStringLiteral("xls"); }

namespace {
// Uses the same switch as the filter and the extension, so the written format matches the file
// name offered.
bool tabelleSchreiben(const TWertetabelle &werte, const QString &datei, QString *fehler) {
  return Konfig.excelviaole ? Exceltabelleexportieren(werte, datei, fehler) : XLSTabelleschreiben(werte, datei, fehler);
}
}

bool Platzhalterexportieren(const QString &tabelle, const QList<int> &schluessel, const QString &datei, QString *fehler) {
  TDatenbank *db = Datenbank();
  if (!db)
    return scheitern(fehler, QStringLiteral("Keine Verbindung zur Datenbank."));
  // Only for the tour table are fields filtered by the list in textfeldernutzen; an empty list
  // there means every field is in use.
  const bool tour = tabelle.compare(QLatin1String("fuehrungen"), Qt::CaseInsensitive) == 0;
  QSet<QString> inGebrauch;
  bool alleInGebrauch = true;
  if (tour) {
    for (const TDatensatz &z : db->Connection.zeilen(QStringLiteral("SELECT Feldname FROM textfeldernutzen")))
      inGebrauch.insert(z.alsText(QStringLiteral("Feldname")).toLower());
    alleInGebrauch = inGebrauch.isEmpty();
  }
  TWertetabelle werte;
  QStringList namen;
  TSanduhr sanduhr;
  for (int k : schluessel) {
    // A key whose list cannot be built is left out and gets no row.
    const std::optional<TPlatzhalterliste> liste = Platzhalterlisteerstellen(db->Connection, k, tabelle, 0);
    if (!liste)
      continue;
    // The header comes from the first list built. Later lists are matched to it by position only:
    // extra entries are dropped and missing ones stay empty.
    if (werte.isEmpty()) {
      for (const TTupel &t : *liste)
        namen << t.name;
      werte << namen;
    }
    QStringList zeile(namen.size());
    for (int i = 0; i < liste->size() && i < namen.size(); ++i) {
      const TTupel &t = liste->at(i);
      // An unused field keeps its column but gets an empty cell.
      if (tour && !alleInGebrauch && !inGebrauch.contains(t.name.toLower()))
        continue;
      QString w = t.wert;
      // The stored separator and every CRLF or lone CR become a plain newline; for example "a&|&b"
      // becomes two lines.
      w.replace(QLatin1String("&|&"), QLatin1String("\n"));
      w.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
      zeile[i] = w;
    }
    werte << zeile;
  }
  sanduhr.ende();
  // If no key yields a list, the table stays empty and the file is written without rows.
  return tabelleSchreiben(werte, datei, fehler);
}

TWertetabelle Adressentabelle(const QList<TDatensatz> &zeilen, bool mitTelefon, bool fuerArbeitsmappe) {
  TWertetabelle werte;
  // No rows means no header either: the table comes back empty.
  if (zeilen.isEmpty())
    return werte;
  QStringList kopf{QStringLiteral("Anrede"), QStringLiteral("Name"),  QStringLiteral("Vorname"), QStringLiteral("Titel"),
                   QStringLiteral("Suffix"), QStringLiteral("Funktion"), QStringLiteral("Firma/Institution"), QStringLiteral("Straße"),
                   QStringLiteral("PLZ"),    QStringLiteral("Ort"),   QStringLiteral("E-Mail")};
  // The workbook gets field names as phone headers and the .xls file gets readable labels; the six
  // values follow in the same order either way.
  if (mitTelefon)
    kopf << (fuerArbeitsmappe ? QStringList{QStringLiteral("telefon"), QStringLiteral("fax"), QStringLiteral("handy"),
                                            QStringLiteral("teldienst"), QStringLiteral("faxdienst"), QStringLiteral("handydienst")}
                              : QStringList{QStringLiteral("Telefon priv."), QStringLiteral("Fax priv."), QStringLiteral("Handy priv."),
                                            QStringLiteral("Telefon gesch."), QStringLiteral("Fax gesch."), QStringLiteral("Handy gesch.")});
  werte << kopf;
  auto t = [](const TDatensatz &z, const char *feld) { return Standardtextform(z.wert(QLatin1String(feld))); };
  for (const TDatensatz &z : zeilen) {
    // A filled street marks that address as present. Example: only a business street gives
    // dienstlich, both streets let the institution flag decide, and no street at all also gives
    // dienstlich.
    const bool privat = !t(z, "strasse").isEmpty();
    const bool dienst = !t(z, "strassedienst").isEmpty();
    bool dienstlich = !privat;
    if (privat && dienst)
      dienstlich = z.alsBool(QStringLiteral("institution"));
    // These are columns 0 to 6; street, postal code, place and e-mail follow at 7 to 10, so index
    // 8 is the postal code.
    QStringList zeile{t(z, "anrede"), t(z, "name"), t(z, "vorname"), t(z, "titel"), t(z, "suffix"), t(z, "position"), t(z, "organisation")};
    if (dienstlich)
      zeile << t(z, "strassedienst") << QLatin1Char('\'') + t(z, "plzdienst") << t(z, "ortdienst") << t(z, "email1dienst");
    else
      zeile << t(z, "strasse") << QLatin1Char('\'') + t(z, "plz") << t(z, "ort") << t(z, "email");
    // Through the workbook the apostrophe only tells Excel that the postal code is text.
    if (fuerArbeitsmappe)
      zeile[8] = zeile[8].mid(1);
    // The phone columns always hold all six numbers, whichever address was chosen.
    if (mitTelefon)
      zeile << t(z, "telefon") << t(z, "fax") << t(z, "handy") << t(z, "teldienst") << t(z, "faxdienst") << t(z, "handydienst");
    werte << zeile;
  }
  return werte;
}

bool Adressenexportieren(const QList<TDatensatz> &zeilen, const QString &datei, bool mitTelefon, QString *fehler) {
  // The workbook form of the table goes with the workbook writer, which tabelleSchreiben picks
  // under the same setting.
  return tabelleSchreiben(Adressentabelle(zeilen, mitTelefon, Konfig.excelviaole), datei, fehler);
}

// --- Import -------------------------------------------------------------------------------

TImportspaltenwahl::TImportspaltenwahl(QWidget *eltern) : QDialog(eltern) {
  // The row field starts at 2, matching the label's hint, and its validator allows 1 to 1000000.
  setObjectName(QStringLiteral("Importspaltenwahl"));
  setWindowTitle(QStringLiteral("Importspaltenwahl"));
  setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
  vorhandeneSpalten = new QListWidget(this);
  zuimportierendeSpalten = new QListWidget(this);
  abZeileEdit = new QLineEdit(QStringLiteral("2"), this);
  abZeileEdit->setValidator(new QIntValidator(1, 1000000, abZeileEdit));
  Vorschau = new QTableWidget(this);
  Vorschau->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Vorschau->setMaximumHeight(140);
  OKButton = new QPushButton(QStringLiteral("&OK"), this);
  AbbrechenButton = new QPushButton(QStringLiteral("&Abbrechen"), this);
  auto *rechts = new QPushButton(QStringLiteral("→"), this);
  auto *links = new QPushButton(QStringLiteral("←"), this);
  auto *hochKnopf = new QPushButton(QStringLiteral("▲"), this);
  auto *runterKnopf = new QPushButton(QStringLiteral("▼"), this);
  rechts->setObjectName(QStringLiteral("uebernehmen"));
  links->setObjectName(QStringLiteral("zurueckgeben"));

  auto *pfeile = new QVBoxLayout;
  pfeile->addStretch();
  pfeile->addWidget(rechts);
  pfeile->addWidget(links);
  pfeile->addStretch();
  auto *ordnung = new QVBoxLayout;
  ordnung->addStretch();
  ordnung->addWidget(hochKnopf);
  ordnung->addWidget(runterKnopf);
  ordnung->addStretch();
  auto *gitter = new QGridLayout;
  gitter->addWidget(new QLabel(QStringLiteral("vorhandene Spalten"), this), 0, 0);
  gitter->addWidget(new QLabel(QStringLiteral("zu importierende Spalten"), this), 0, 2);
  gitter->addWidget(vorhandeneSpalten, 1, 0);
  gitter->addLayout(pfeile, 1, 1);
  gitter->addWidget(zuimportierendeSpalten, 1, 2);
  gitter->addLayout(ordnung, 1, 3);
  auto *zeile = new QHBoxLayout;
  zeile->addWidget(new QLabel(QStringLiteral("ab Zeile importieren (ab 2):"), this));
  zeile->addWidget(abZeileEdit);
  zeile->addStretch();
  auto *knoepfe = Knopfzeile({OKButton, AbbrechenButton});
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(gitter);
  layout->addLayout(zeile);
  layout->addWidget(new QLabel(QStringLiteral("Legen Sie die Reihenfolge der Spalten der zu importierenden Exceltabelle fest."), this));
  layout->addWidget(Vorschau);
  layout->addLayout(knoepfe);
  resize(640, 560);

  connect(rechts, &QPushButton::clicked, this, &TImportspaltenwahl::uebernehmen);
  connect(links, &QPushButton::clicked, this, &TImportspaltenwahl::zurueckgeben);
  connect(hochKnopf, &QPushButton::clicked, this, &TImportspaltenwahl::hoch);
  connect(runterKnopf, &QPushButton::clicked, this, &TImportspaltenwahl::runter);
  // A double click moves the item just as the arrow buttons do.
  connect(vorhandeneSpalten, &QListWidget::itemDoubleClicked, this, [this] { uebernehmen(); });
  connect(zuimportierendeSpalten, &QListWidget::itemDoubleClicked, this, [this] { zurueckgeben(); });
  connect(OKButton, &QPushButton::clicked, this, &TImportspaltenwahl::OKClick);
  connect(AbbrechenButton, &QPushButton::clicked, this, &TImportspaltenwahl::AbbrechenClick);
}

void TImportspaltenwahl::vorhandenSortieren() { vorhandeneSpalten->sortItems(); }

// Refills both lists with the table's columns, minus any name containing "zaehler", plus the
// Leerfeld entry, sorted; it then reads the file. Returns false only when the user stopped the
// reading; read errors are kept in m_lesefehler and reported at OK.
bool TImportspaltenwahl::fuellen() {
  vorhandeneSpalten->clear();
  zuimportierendeSpalten->clear();
  if (Tabelle) {
    // Opened here so that its columns can be listed.
    if (!Tabelle->offen())
      Tabelle->oeffnen();
    for (const QString &s : Tabelle->spalten())
      if (!s.contains(QLatin1String("zaehler"), Qt::CaseInsensitive))
        vorhandeneSpalten->addItem(s);
  }
  vorhandeneSpalten->addItem(kLeerfeld);
  vorhandenSortieren();
  m_daten.clear();
  m_lesefehler.clear();
  bool abgebrochen = false;
  if (!excelfilename.isEmpty()) {
    std::unique_ptr<TFortschritt> fortschritt;
    // Before the dialog is shown, the progress window hangs on the parent.
    QWidget *ueber = isVisible() ? this : parentWidget();
    m_daten = Tabellendatei::lesen(excelfilename, &m_lesefehler, [&](int erledigt, int gesamt) {
      // Created on the first callback, when the total is known.
      if (!fortschritt)
        fortschritt = std::make_unique<TFortschritt>(ueber, QStringLiteral("Excel-Datei wird gelesen …"), gesamt);
      abgebrochen = !fortschritt->weiter(erledigt);
      return !abgebrochen;
    });
  }
  // The preview shows at most five rows, as wide as the widest of them.
  const int zeilen = qMin(int(m_daten.size()), 5);
  int spalten = 0;
  for (int r = 0; r < zeilen; ++r)
    spalten = qMax(spalten, int(m_daten[r].size()));
  Vorschau->setRowCount(zeilen);
  Vorschau->setColumnCount(spalten);
  QStringList kopf;
  for (int c = 0; c < spalten; ++c)
    kopf << Excel::spaltenname(c);
  Vorschau->setHorizontalHeaderLabels(kopf);
  for (int r = 0; r < zeilen; ++r)
    for (int c = 0; c < m_daten[r].size(); ++c)
      Vorschau->setItem(r, c, new QTableWidgetItem(m_daten[r][c]));
  return !abgebrochen;
}

// Labels each mapped entry with the letter of the file column it takes: the first A, the second B
// and so on, as in "C:name"; the field name itself stays in UserRole.
void TImportspaltenwahl::nummerieren() {
  for (int i = 0; i < zuimportierendeSpalten->count(); ++i) {
    QListWidgetItem *e = zuimportierendeSpalten->item(i);
    e->setText(QString(QChar(65 + i)) + QLatin1Char(':') + e->data(Qt::UserRole).toString());
  }
}

void TImportspaltenwahl::uebernehmen() {
  QListWidgetItem *e = vorhandeneSpalten->currentItem();
  if (!e)
    return;
  const QString feld = e->text();
  // Appended at the end, so it takes the next file column.
  auto *neuerEintrag = new QListWidgetItem(zuimportierendeSpalten);
  neuerEintrag->setData(Qt::UserRole, feld);
  // Leerfeld stays available, so several file columns can be skipped; any other field can be
  // mapped only once.
  if (feld != kLeerfeld)
    delete vorhandeneSpalten->takeItem(vorhandeneSpalten->row(e));
  nummerieren();
}

void TImportspaltenwahl::zurueckgeben() {
  QListWidgetItem *e = zuimportierendeSpalten->currentItem();
  if (!e)
    return;
  const QString feld = e->data(Qt::UserRole).toString();
  delete zuimportierendeSpalten->takeItem(zuimportierendeSpalten->row(e));
  // A returned Leerfeld is added back only if none is listed, so a second one never appears.
  if (feld != kLeerfeld || vorhandeneSpalten->findItems(kLeerfeld, Qt::MatchExactly).isEmpty())
    vorhandeneSpalten->addItem(feld);
  vorhandenSortieren();
  nummerieren();
}

void TImportspaltenwahl::hoch() {
  const int r = zuimportierendeSpalten->currentRow();
  // Nothing to do without a selection, or when the entry is already at the top.
  if (r <= 0)
    return;
  zuimportierendeSpalten->insertItem(r - 1, zuimportierendeSpalten->takeItem(r));
  zuimportierendeSpalten->setCurrentRow(r - 1);
  nummerieren();
}

void TImportspaltenwahl::runter() {
  const int r = zuimportierendeSpalten->currentRow();
  if (r < 0 || r >= zuimportierendeSpalten->count() - 1)
    return;
  zuimportierendeSpalten->insertItem(r + 1, zuimportierendeSpalten->takeItem(r));
  zuimportierendeSpalten->setCurrentRow(r + 1);
  nummerieren();
}

// An empty or unreadable text counts as 0, so plus gives 1; minus never goes below 1.
void TImportspaltenwahl::ersteZeilePlus() { abZeileEdit->setText(QString::number(abZeileEdit->text().toInt() + 1)); }
void TImportspaltenwahl::ersteZeileMinus() { abZeileEdit->setText(QString::number(qMax(1, abZeileEdit->text().toInt() - 1))); }

// Entry i is the field for file column i, or Leerfeld where that column is skipped.
QStringList TImportspaltenwahl::zuordnung() const {
  QStringList z;
  for (int i = 0; i < zuimportierendeSpalten->count(); ++i)
    z << zuimportierendeSpalten->item(i)->data(Qt::UserRole).toString();
  return z;
}

namespace {
// A cell's text as the column takes it: dates and numbers converted, an empty cell NULL.
QVariant importwert(const QString &text, QMetaType::Type typ, bool &ok) {
  ok = true;
  const QString t = text.trimmed();
  // A blank cell gives NULL, except in a string column, which keeps the untrimmed text.
  if (t.isEmpty())
    return typ == QMetaType::QString ? QVariant(text) : QVariant();
  switch (typ) {
  case QMetaType::QDate: {
    // Only the first ten characters are read, so a time after the date is ignored; an unreadable
    // date sets ok to false.
    const QDate d = QDate::fromString(t.left(10), QStringLiteral("dd.MM.yyyy"));
    ok = d.isValid();
    return d;
  }
  case QMetaType::QDateTime: {
    // A full date and time is tried first, then a date alone at midnight.
    QDateTime d = Wandzeit(QDateTime::fromString(t, QStringLiteral("dd.MM.yyyy hh:mm:ss")));
    if (!d.isValid())
      d = Wandzeit(QDate::fromString(t.left(10), QStringLiteral("dd.MM.yyyy")), QTime(0, 0));
    ok = d.isValid();
    return d;
  }
  case QMetaType::Int:
  case QMetaType::UInt:
  case QMetaType::LongLong:
  case QMetaType::ULongLong:
  case QMetaType::Char:
  case QMetaType::SChar:
  case QMetaType::UChar:
  case QMetaType::Short:
  case QMetaType::UShort: {
    const QString k = t.toLower();
    // Integer columns also take yes/no words: wahr, ja, x and true give 1; falsch, nein and false
    // give 0.
    if (k == QLatin1String("wahr") || k == QLatin1String("ja") || k == QLatin1String("x") || k == QLatin1String("true"))
      return 1;
    if (k == QLatin1String("falsch") || k == QLatin1String("nein") || k == QLatin1String("false"))
      return 0;
    // A decimal comma is accepted and the number is rounded to the nearest integer, halves away
    // from zero: "2,5" gives 3.
    const double d = QLocale::c().toDouble(QString(t).replace(QLatin1Char(','), QLatin1Char('.')), &ok);
    return ok ? QVariant(qlonglong(std::llround(d))) : QVariant();
  }
  case QMetaType::Double:
  case QMetaType::Float: {
    QString z = t;
    // When a comma is present, dots count as thousands separators: "1.234,5" gives 1234.5, while
    // "1.5" stays 1.5.
    if (z.contains(QLatin1Char(',')))
      z.remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.'));
    const double d = QLocale::c().toDouble(z, &ok);
    return ok ? QVariant(d) : QVariant();
  }
  default:
    // Other types take the untrimmed cell text.
    return text;
  }
}
}

void TImportspaltenwahl::OKClick() {
  if (!Tabelle)
    return;
  // A read error keeps the dialog open and nothing is written.
  if (!m_lesefehler.isEmpty()) {
    Meldungen::fehler(m_lesefehler, this);
    return;
  }
  const QStringList felder = zuordnung();
  bool nurLeer = true;
  // An empty mapping also counts as only Leerfeld.
  for (const QString &f : felder)
    nurLeer = nurLeer && f == kLeerfeld;
  if (nurLeer) {
    Meldungen::hinweis(QStringLiteral("Bitte legen Sie fest, welche Spalten importiert werden sollen."), this);
    return;
  }
  abzeile = qMax(1, abZeileEdit->text().toInt());
  TVerbindung &v = Tabelle->verbindung();
  // The field types come from the database's record of the table and steer importwert.
  const QSqlRecord satzart = v.datenbank().record(Tabelle->name());

  // The columns written: the mapped ones, the creation stamps, and for addresses their display
  // columns, derived as every save of an address derives them.
  const bool adressen = Tabelle->name().compare(QLatin1String("gruppen"), Qt::CaseInsensitive) == 0;
  QStringList spalten;
  QList<int> quelle;                // of each mapped column: its column of the file
  QList<QMetaType::Type> typen;     // and the type of its field
  // Index c of felder is the file column; for addresses, mapped display columns are left out
  // because they are derived below.
  for (int c = 0; c < felder.size(); ++c)
    if (felder[c] != kLeerfeld && !(adressen && Gruppenanzeigespalten().contains(felder[c], Qt::CaseInsensitive))) {
      spalten << felder[c];
      quelle << c;
      typen << QMetaType::Type(satzart.field(felder[c]).metaType().id());
    }
  // Columns 0 to gemappt - 1 are the mapped ones, parallel to quelle and typen; stamps and display
  // columns follow.
  const qsizetype gemappt = spalten.size();
  const QDateTime jetzt = Uhr::jetzt();
  QList<std::pair<QString, QVariant>> stempel;
  if (Tabelle->hatSpalte(QStringLiteral("angelegtam")))
    stempel.push_back({QStringLiteral("angelegtam"), jetzt});
  if (Tabelle->hatSpalte(QStringLiteral("angelegtvonnutzernr")))
    stempel.push_back({QStringLiteral("angelegtvonnutzernr"), Konfig.Benutzernr});
  for (const auto &[spalte, wert] : std::as_const(stempel))
    if (!spalten.contains(spalte, Qt::CaseInsensitive))
      spalten << spalte;
  if (adressen)
    spalten += Gruppenanzeigespalten();
  // The mapped columns that name another row (a main address, a media desk): each row read with
  // a lock before it is written, as every write does.
  QStringList verweise;
  // Only the mapped part of spalten is checked.
  for (qsizetype i = 0; i < gemappt; ++i)
    if (const TVerweis *x = Verweis(Tabelle->name(), spalten[i]); x && x->pruefen)
      verweise << spalten[i];
  // A row that names a row gone is not stored: its number, under the message that says why.
  QList<std::pair<QString, QStringList>> nichtGespeichert;

  TSanduhr sanduhr;
  std::optional<TFortschritt> fortschritt;
  std::optional<TTransaktion> t;
  // Everything written so far is rolled back (under the hourglass) before the user is told.
  const auto melden = [&](bool fehler, const QString &text) {
    // Every failure after the transaction has started goes through here, so each one leaves
    // nothing written.
    fortschritt.reset();
    t.reset();
    sanduhr.ende();
    if (fehler)
      Meldungen::fehler(text, this);
    else
      Meldungen::hinweis(text, this);
  };
  t.emplace(v);
  if (!t->ok()) {
    melden(true, QStringLiteral("Fehlerhafte SQL-Abfrage.\r") + v.letzterFehler());
    return;
  }
  // Step by step under the progress window, whose stop rolls everything back.
  constexpr int kZeilenJeSchritt = 500;
  // The 0-based index of the first row: the default 2 skips row 1.
  const int erste = abzeile - 1;
  // Progress counts the rows from the first imported one to the end of the file.
  fortschritt.emplace(this, QStringLiteral("Datensätze werden importiert …"), int(m_daten.size()) - erste);
  int anzahl = 0;
  int ersterDesImports = 0;  // the key of the first row written
  // Each pass collects up to 500 rows and inserts them in one call; r advances inside the inner
  // loop.
  for (int r = erste; r < m_daten.size();) {
    QList<QVariantList> zeilen;
    for (; r < m_daten.size() && zeilen.size() < kZeilenJeSchritt; ++r) {
      const QStringList &zeile = m_daten[r];
      bool allesLeer = true;
      for (const QString &z : zeile)
        allesLeer = allesLeer && z.trimmed().isEmpty();
      // Rows with only blank cells are skipped and not counted.
      if (allesLeer)
        continue;
      TDatensatz neu(Tabelle->name(), spalten);
      for (qsizetype i = 0; i < gemappt; ++i) {
        const int c = quelle[i];
        bool ok = true;
        // value() gives an empty string for a cell beyond a short row, so that cell imports as
        // blank.
        const QVariant w = importwert(zeile.value(c), typen[i], ok);
        const QString zulang = ok ? Tabelle->zulang(felder[c], w) : QString();
        // The first value that cannot be converted, or is too long, stops the whole import; the
        // message names the 1-based file row and the column letter.
        if (!ok) {
          melden(false,
                 QStringLiteral("Zeile %1, Spalte %2: \"%3\" passt nicht in das Feld \"%4\".\rEs wurde nichts importiert.")
                     .arg(r + 1)
                     .arg(Excel::spaltenname(c), zeile.value(c), felder[c]));
          return;
        }
        if (!zulang.isEmpty()) {
          melden(false,
                 QStringLiteral("Zeile %1 konnte nicht importiert werden; es wurde nichts importiert.\r%2").arg(r + 1).arg(zulang));
          return;
        }
        neu.setzenAn(int(i), w);
      }
      for (const auto &[spalte, wert] : std::as_const(stempel))
        if (neu.istNull(spalte))
          neu.setzen(spalte, wert);
      if (!verweise.isEmpty()) {
        const std::optional<QString> fehlt = Verweisepruefen(v, Tabelle->name(), neu, verweise);
        // No result means the check query failed; an empty text means every referenced row exists.
        if (!fehlt) {
          melden(true, QStringLiteral("Fehlerhafte SQL-Abfrage.\rEs wurde nichts importiert.\r") + v.letzterFehler());
          return;
        }
        if (!fehlt->isEmpty()) {
          // Rows are grouped by message in order of first occurrence, so two rows missing the same
          // main address share one entry.
          auto it = std::find_if(nichtGespeichert.begin(), nichtGespeichert.end(), [&](const auto &n) { return n.first == *fehlt; });
          if (it == nichtGespeichert.end())
            it = nichtGespeichert.insert(nichtGespeichert.end(), {*fehlt, {}});
          it->second << QString::number(r + 1);
          continue;
        }
      }
      if (adressen) {
        // Fills the display columns appended at the end of spalten.
        Gruppenspaltenberechnen(neu, {}, Tabelle);
      }
      QVariantList werte;
      werte.reserve(spalten.size());
      // The values are taken in the order of spalten, the order in which Zeileneinfuegen writes
      // them.
      for (int i = 0; i < spalten.size(); ++i)
        werte << neu.wertAn(i);
      zeilen << werte;
    }
    QVariant ersterSchluessel;
    if (!Zeileneinfuegen(*Tabelle, spalten, zeilen, &ersterSchluessel)) {
      melden(true, QStringLiteral("Fehlerhafte SQL-Abfrage.\rEs wurde nichts importiert.\r") + v.letzterFehler());
      return;
    }
    // Keeps the key from the first batch that reports one; a batch that reports none leaves 0 for
    // the next batch to fill.
    if (ersterDesImports <= 0)
      ersterDesImports = ersterSchluessel.toInt();
    anzahl += int(zeilen.size());
    // r - erste is the number of file rows handled so far, skipped ones included; stopping here
    // rolls everything back.
    if (!fortschritt->weiter(r - erste)) {
      melden(false, QStringLiteral("Der Import wurde abgebrochen; es wurde nichts importiert."));
      return;
    }
  }
  // New addresses wait for their search pieces, and are found meanwhile at every workstation:
  // all of them marked at once, so that a search reads one set of lists for the whole import.
  if ((adressen && !Adresssuchevormerken(v, ersterDesImports)) || !t->bestaetigen()) {
    melden(true, QStringLiteral("Fehlerhafte SQL-Abfrage.\rEs wurde nichts importiert.\r") + v.letzterFehler());
    return;
  }
  sanduhr.ende();
  fortschritt.reset();
  // The search pieces of the new addresses follow while the program is idle (and while every
  // other running program is): the rows are listed and found at once.
  if (adressen)
    Adresssuchenachtragen(v);
  nichtimportiert.clear();
  for (const auto &[meldung, zeilennummern] : std::as_const(nichtGespeichert)) {
    // For example, one row gives "Zeile 7 wurde" and three give "Zeilen 3, 5 und 9 wurden".
    const QString zeilen = zeilennummern.size() == 1
                               ? QStringLiteral("Zeile ") + zeilennummern.first() + QStringLiteral(" wurde")
                               : QStringLiteral("Zeilen ") + zeilennummern.mid(0, zeilennummern.size() - 1).join(QStringLiteral(", ")) +
                                     QStringLiteral(" und ") + zeilennummern.last() + QStringLiteral(" wurden");
    nichtimportiert << zeilen + QStringLiteral(" nicht importiert: ") + meldung;
  }
  // impzaehler counts inserted rows only, not those skipped for a missing reference.
  impzaehler = anzahl;
  abbruch = false;
  accept();
}

void TImportspaltenwahl::AbbrechenClick() {
  // abbruch tells Excelimportieren to report nothing and return 0.
  abbruch = true;
  reject();
}

int Excelimportieren(TTabelle &tabelle, QWidget *eltern) {
  // An empty name, from a cancelled dialog or from the hook, ends the import before the dialog is
  // built.
  const QString datei = g_dateiwahl ? g_dateiwahl(eltern)
                                    : Dateidialog::oeffnen(eltern, QStringLiteral("Exceldateien (*.xls *.xlsx)"), {},
                                                          QStringLiteral("zu importierende Excel-Datei auswählen"));
  if (datei.isEmpty())
    return 0;
  TImportspaltenwahl dialog(eltern);
  dialog.Tabelle = &tabelle;
  dialog.excelfilename = datei;
  // fuellen runs before the dialog is shown, so a stopped read never opens it.
  if (!dialog.fuellen())
    return 0;
  Fensterausfuehren(dialog);
  // The summary joins the count and each skipped-rows line with CR, and appears only if something
  // was imported or skipped.
  if (!dialog.abbruch && (dialog.impzaehler > 0 || !dialog.nichtimportiert.isEmpty()))
    Meldungen::hinweis((QStringList(QString::number(dialog.impzaehler) + QStringLiteral(" Datensätze importiert.")) + dialog.nichtimportiert)
                           .join(QLatin1Char('\r')),
                       eltern);
  // Returns the number of rows inserted, or 0 when cancelled.
  return dialog.abbruch ? 0 : dialog.impzaehler;
}
