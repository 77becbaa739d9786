/*
 * Provides the superuser's database console and the free routines behind it. The routines resolve
 * table and field names against the database's own list, run SQL commands, and delete the rows of
 * a date range. The window holds a table list, a field list, a statement editor and a result grid.
 * Clicks on the lists fill the field list or append names to the statement, and the ribbon buttons
 * run, refresh, save, load, export, import or delete a period. Actions that touch the database
 * need the right check and the main connection. The statement in the editor is written to the
 * per-user store once when the window closes and read back when it is next built.
 */
#include "Datenbankabfragen.h"
#include "platform/Uhr.h"

#include "core/Datenbankanmeldung.h"
#include "core/Datenbanken.h"
#include "core/Datenbanksicherung.h"
#include "core/Konfiguration.h"
#include "core/Tools.h"
#include "core/Zeitraum.h"
#include "components/TMSDBFalkonGrid.h"
#include "platform/Dateidialog.h"
#include "platform/Meldungen.h"
#include "platform/Sanduhr.h"
#include "platform/Registry.h"
#include "platform/Ribbon.h"
#include "platform/Tabelle.h"
#include "platform/Fensterlauf.h"
#include "platform/Loeschstelle.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QSplitter>
#include <QSqlError>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTextStream>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The file filters passed to the save and open dialogs: plain scripts use .sql and single-table
// dumps use .sqld.
const QString kSQLFilter = QStringLiteral("SQL-Dateien (*.sql);;alle Dateien (*)");
const QString kTabellenFilter = QStringLiteral("SQL-Dateien (*.sqld);;alle Dateien (*)");
// This suffix follows a count in the delete panel, as in "0 Datensätze gelöscht.".
const QString kGeloescht = QStringLiteral(" Datensätze gelöscht.");

// The cursor is restored however the action ends.
QString tabellenname(const QString &n) {
  // Doubles every backtick and wraps the name in backticks, so a name can be spliced into SQL as
  // an identifier: a`b becomes `a``b`.
  QString s = n;
  s.replace(QLatin1Char('`'), QStringLiteral("``"));
  return QLatin1Char('`') + s + QLatin1Char('`');
}

// The name as the database lists it, "" when it is no table of the database.
QString vorhandeneTabelle(TVerbindung &v, const QString &name) {
  // The match ignores case, so "KUNDEN" finds a listed "kunden" and returns "kunden". Names not in
  // the list give an empty string.
  for (const QString &t : Datenbanktabellen(v))
    if (t.compare(name, Qt::CaseInsensitive) == 0)
      return t;
  return {};
}
} // namespace

QStringList Tabellenfelderermitteln(TVerbindung &verbindung, const QString &tabelle) {
  // The name is resolved first so that a name the database does not list yields an empty list
  // before any table is opened.
  const QString name = vorhandeneTabelle(verbindung, tabelle);
  if (name.isEmpty())
    return {};
  TTabelle t(verbindung, name);
  if (!t.oeffnen())
    return {};
  QStringList felder = t.spalten();
  // Sorting ignores case, so "Alter" stays between "adresse" and "bemerkung".
  felder.sort(Qt::CaseInsensitive);
  return felder;
}

bool Datumsfeld(TVerbindung &verbindung, const QString &tabelle, const QString &feld) {
  // Table and field are bound as parameters, and the schema is limited to the current database. A
  // missing column gives an empty value and therefore false.
  const QString typ = verbindung
                          .einzelwert(QStringLiteral("SELECT DATA_TYPE FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() "
                                                     "AND TABLE_NAME = ? AND COLUMN_NAME = ?"),
                                      {tabelle, feld})
                          .toString()
                          .toLower();
  return typ == QLatin1String("date") || typ == QLatin1String("datetime") || typ == QLatin1String("timestamp");
}

bool SQLBefehlausfuehren(TVerbindung &verbindung, const QString &sql, QString *fehler) {
  const TLoeschstelle loeschstelle;
  // On failure the reason is copied only when a string was passed, so a caller can pass nullptr
  // and ignore it.
  QSqlQuery q = verbindung.neueAbfrage();
  if (verbindung.ausfuehren(q, sql))
    return true;
  if (fehler)
    *fehler = verbindung.letzterFehler();
  return false;
}

int Zeitraumloeschen(TVerbindung &verbindung, const QString &tabelle, const QString &feld, const QDate &beginn,
                     const QDate &ende, QString *fehler) {
  const TLoeschstelle loeschstelle;
  // Both names are brought to the database's own spelling. If the table is unknown, the field list
  // is empty and spalte stays empty, so the check below catches both cases.
  const QString name = vorhandeneTabelle(verbindung, tabelle);
  QString spalte;
  // With several case-insensitive matches, the loop keeps the last one.
  for (const QString &f : Tabellenfelderermitteln(verbindung, name))
    if (f.compare(feld, Qt::CaseInsensitive) == 0)
      spalte = f;
  if (name.isEmpty() || spalte.isEmpty()) {
    if (fehler)
      *fehler = QStringLiteral("Bitte wählen Sie eine Tabelle und ein Datenbankfeld aus.");
    return -1;
  }
  // The type check runs on the resolved names, because information_schema compares them as stored.
  if (!Datumsfeld(verbindung, name, spalte)) {
    if (fehler)
      *fehler = QStringLiteral("Bitte wählen Sie ein Feld vom Typ \"Datum\" aus.");
    return -1;
  }
  // Identifiers cannot be bound, so they are quoted by tabellenname, and only the dates are
  // parameters. Example: beginn 2020-01-01 and ende 2020-01-31 bind 2020-01-01 00:00 and
  // 2020-01-31 00:00.
  const int n = verbindung.aendern(QStringLiteral("DELETE FROM %1 WHERE %2 >= ? AND %2 <= ?").arg(tabellenname(name), tabellenname(spalte)),
                                   {Wandzeit(beginn, QTime(0, 0)), Wandzeit(ende, QTime(0, 0))});
  // A negative count means the statement failed. The caller sees the same negative value.
  if (n < 0 && fehler)
    *fehler = verbindung.letzterFehler();
  return n;
}

QString SQLAbfragenordner() {
  const QString ordner = Vorlagenverzeichnisermitteln({}, true) + QStringLiteral("SQLAbfragen/");
  // mkpath also creates missing parent folders and succeeds when the folder already exists.
  QDir().mkpath(ordner);
  return ordner;
}

QString TDatenbankabfrage::Registryschluessel() { return QStringLiteral("\\Software\\Torvelde-Software\\Velmor\\lastSQLStatement"); }

TDatenbankabfrage::TDatenbankabfrage(QWidget *eltern)
    : TListenfenster(eltern, QStringLiteral("Datenbankabfrage"), QStringLiteral("Datenbankabfrage")) {
  Modulwort = QStringLiteral("administration");
  // Without a database, m_verbindung stays null. rechtPruefen then refuses every action and the
  // table list stays empty.
  if (TDatenbank *db = Datenbank())
    m_verbindung = &db->Connection;
  // The login for dumps and restores starts from the data of the main connection, so it cannot be
  // opened without one.
  Anmeldungoeffnen = [this](TVerbindung &verbindung, QWidget *eltern) {
    return m_verbindung && Datenbankanmeldungoeffnen(verbindung, m_verbindung->daten(), eltern);
  };
  // The widgets must exist before the stored statement and the table names are put into them.
  aufbauen();
  Letzteanweisunglesen();
  Tabellenlistefuellen();
  setWindowState(windowState() | Qt::WindowMaximized);
}

TDatenbankabfrage::~TDatenbankabfrage() = default;

void TDatenbankabfrage::aufbauen() {
  TRibbonGruppe *exportieren = startseite()->gruppe(QStringLiteral("exportieren"));
  Excelknopf = exportieren->knopf(QStringLiteral("Excel"), QStyle::SP_DialogSaveButton, QStringLiteral("Liste nach Excel exportieren"),
                                  QStringLiteral("Excelknopf"));
  Datenbankexportknopf = exportieren->knopf(QStringLiteral("gesamte Datenbank"), QStyle::SP_DriveHDIcon,
                                            QStringLiteral("gesamte Datenbank exportieren"), QStringLiteral("Datenbankexportknopf"));
  Tabellenexportknopf = exportieren->knopf(QStringLiteral("SQL-Tabelle"), QStyle::SP_FileIcon,
                                           QStringLiteral("gewählte Tabelle exportieren"), QStringLiteral("Tabellenexportknopf"));
  TRibbonGruppe *skript = startseite()->gruppe(QStringLiteral("SQL-Skript"));
  Speichernknopf = skript->knopf(QStringLiteral("&speichern"), QStyle::SP_DialogSaveButton, QStringLiteral("SQL-Abfrage abspeichern"),
                                 QStringLiteral("Speichernknopf"));
  Oeffnenknopf = skript->knopf(QStringLiteral("&öffnen"), QStyle::SP_DialogOpenButton, QStringLiteral("SQL-Abfrage öffnen"),
                               QStringLiteral("Oeffnenknopf"));
  Ausfuehrenknopf = skript->knopf(QStringLiteral("&ausführen"), QStyle::SP_MediaPlay, QStringLiteral("SQL-Abfrage ausführen"),
                                  QStringLiteral("Ausfuehrenknopf"));
  TRibbonGruppe *importieren = startseite()->gruppe(QStringLiteral("importieren"));
  Importknopf = importieren->knopf(QStringLiteral("SQL-Tabelle"), QStyle::SP_ArrowDown, QStringLiteral("SQL-Abfrage und Daten importieren"),
                                   QStringLiteral("Importknopf"));
  // The print and view pages add the buttons that are connected at the end of aufbauen.
  druckenseite();
  TRibbonGruppe *admin = ribbon()->seite(QStringLiteral("Administration"))->gruppe(QStringLiteral("Administration"));
  Zeitraumloeschenknopf = admin->knopf(QStringLiteral("&Daten im anzugebenen Zeitraum des gewählten Feldes löschen"), QStyle::SP_TrashIcon,
                                       QStringLiteral("Datensätze eines Zeitraums löschen"), QStringLiteral("Zeitraumloeschenknopf"));
  ansichtseite(false);

  SQLedit = new QPlainTextEdit;
  SQLedit->setObjectName(QStringLiteral("SQLedit"));
  SQLedit->setLineWrapMode(QPlainTextEdit::NoWrap);
  QFont schrift(QStringLiteral("DejaVu Sans Mono"));
  schrift.setStyleHint(QFont::Monospace);
  SQLedit->setFont(schrift);
  Tabellenliste = new QListWidget;
  Tabellenliste->setObjectName(QStringLiteral("Tabellenliste"));
  Felderliste = new QListWidget;
  Felderliste->setObjectName(QStringLiteral("Felderliste"));
  Grid = new TTMSDBFalkonGrid;
  Grid->setObjectName(QStringLiteral("Grid"));
  // The columns are named by the user's own statement.
  Grid->deutscheTitel = false;

  auto gruppe = [](const QString &titel, QWidget *inhalt) {
    auto *g = new QGroupBox(titel);
    auto *l = new QVBoxLayout(g);
    l->setContentsMargins(4, 4, 4, 4);
    l->addWidget(inhalt);
    return g;
  };
  auto *links = new QSplitter(Qt::Vertical);
  links->addWidget(gruppe(QStringLiteral("vorhandene Tabellen"), Tabellenliste));
  links->addWidget(gruppe(QStringLiteral("Tabellenfelder"), Felderliste));
  auto *rechts = new QSplitter(Qt::Vertical);
  rechts->addWidget(gruppe(QStringLiteral("SQL-Abfrage"), SQLedit));
  rechts->addWidget(gruppe(QStringLiteral("Datensätze"), Grid));
  // The result grid gets three times the editor's height, and the right side gets four times the
  // width of the lists.
  rechts->setStretchFactor(0, 1);
  rechts->setStretchFactor(1, 3);
  auto *teiler = new QSplitter(Qt::Horizontal);
  teiler->addWidget(links);
  teiler->addWidget(rechts);
  teiler->setStretchFactor(0, 1);
  teiler->setStretchFactor(1, 4);
  zentrallayout()->addWidget(teiler);

  // The panel shows the running count of deleted rows set by Zeitraumloeschen.
  Loeschpanel = panelHinzufuegen({}, 180, QStringLiteral("Loeschpanel"));
  // The record position is shown 1-based with the row count, for example row 0 of 12 rows gives
  // 1/12. It is {0,0} when the last statement was not a query.
  datensatzposition = [this]() -> QPair<int, int> {
    if (!m_abfrage)
      return {0, 0};
    return {Grid->aktuelleZeile() + 1, Grid->zeilenanzahl()};
  };

  // Both signals reload the fields. A click on the row that is already current changes no row, so
  // only itemClicked catches it.
  connect(Tabellenliste, &QListWidget::itemClicked, this, [this] { TabellenlisteClick(); });
  connect(Tabellenliste, &QListWidget::currentRowChanged, this, [this] { TabellenlisteClick(); });
  connect(Tabellenliste, &QListWidget::itemDoubleClicked, this, [this] { TabellenlisteDblClick(); });
  connect(Felderliste, &QListWidget::itemDoubleClicked, this, [this] { FelderlisteDblClick(); });
  connect(Ausfuehrenknopf, &QToolButton::clicked, this, [this] { Ausfuehren(); });
  connect(Speichernknopf, &QToolButton::clicked, this, [this] { Skriptspeichern(); });
  connect(Oeffnenknopf, &QToolButton::clicked, this, [this] { Skriptoeffnen(); });
  connect(Datenbankexportknopf, &QToolButton::clicked, this, [this] { Datenbankexportieren(); });
  connect(Tabellenexportknopf, &QToolButton::clicked, this, [this] { Tabelleexportieren(); });
  connect(Importknopf, &QToolButton::clicked, this, [this] { Tabelleimportieren(); });
  connect(Zeitraumloeschenknopf, &QToolButton::clicked, this, [this] { Zeitraumloeschen(); });
  connect(Excelknopf, &QToolButton::clicked, Grid, &TTMSDBFalkonGrid::savetoXLSWITHDialog);
  connect(Druckenknopf, &QToolButton::clicked, this, [this] { Grid->drucken(false, true); });
  connect(Seitenansichtknopf, &QToolButton::clicked, this, [this] { Grid->drucken(true, false); });
  connect(Anpassenknopf, &QToolButton::clicked, this, [this] { Grid->Spaltenwahl(this); });
  connect(Aktualisierenknopf, &QToolButton::clicked, this, [this] { Aktualisieren(); });
}

// Callers dereference m_verbindung after this returns true, so the null check is part of the
// contract.
bool TDatenbankabfrage::rechtPruefen() { return Schreibrechtpruefen(Konfig.superuser, this) && m_verbindung; }

void TDatenbankabfrage::Tabellenlistefuellen() {
  Tabellenliste->clear();
  Felderliste->clear();
  if (m_verbindung)
    Tabellenliste->addItems(Datenbanktabellen(*m_verbindung));
}

QString TDatenbankabfrage::ausgewaehlteTabelle() const {
  const QListWidgetItem *item = Tabellenliste->currentItem();
  // A current item that is not selected counts as no choice and gives an empty string.
  return item && item->isSelected() ? item->text() : QString();
}

void TDatenbankabfrage::TabellenlisteClick() {
  Felderliste->clear();
  const QString tabelle = ausgewaehlteTabelle();
  if (!tabelle.isEmpty() && m_verbindung)
    Felderliste->addItems(Tabellenfelderermitteln(*m_verbindung, tabelle));
}

void TDatenbankabfrage::TabellenlisteDblClick() {
  const QString tabelle = ausgewaehlteTabelle();
  if (!tabelle.isEmpty())
    SQLedit->appendPlainText(tabelle);
}

void TDatenbankabfrage::FelderlisteDblClick() {
  const QString tabelle = ausgewaehlteTabelle();
  const QListWidgetItem *feld = Felderliste->currentItem();
  if (!tabelle.isEmpty() && feld)
    SQLedit->appendPlainText(tabelle + QLatin1Char('.') + feld->text());
}

bool TDatenbankabfrage::Ausfuehren() {
  if (!rechtPruefen())
    return false;
  TSanduhr sanduhr;
  Grid->BeginUpdate();
  const QString sql = SQLedit->toPlainText();
  // The statement is kept before it runs, so Aktualisieren repeats even a statement that failed.
  m_anweisung = sql;
  // Statements that contain "select" in lower case are opened and shown; anything else is run.
  bool ok;
  QString fehler;
  if (sql.contains(QLatin1String("select"))) {
    ok = Grid->oeffnen(*m_verbindung, sql);
    m_abfrage = ok;
    if (ok) {
      // The columns of this result, not of the one before (empty columns are made anew).
      Grid->spaltenSetzen({});
      Spaltenbreitenanpassen();
    } else {
      fehler = Grid->letzterFehler();
    }
  } else {
    m_abfrage = false;
    ok = SQLBefehlausfuehren(*m_verbindung, sql, &fehler);
  }
  // EndUpdate pairs with BeginUpdate on both paths and runs before the message, so the grid is
  // redrawn while the error box is open.
  Grid->EndUpdate();
  statusAktualisieren();
  if (!ok)
    Meldungen::fehler(QStringLiteral("Fehlerhafte SQL-Abfrage.\r") + fehler, this);
  return ok;
}

void TDatenbankabfrage::Spaltenbreitenanpassen() {
  // Wide enough for the header and the first rows, never wider than a third of the screen.
  const QFontMetrics m(Grid->font());
  // Only the first 50 rows are measured, which bounds the cost on large results.
  const int zeilen = qMin(Grid->zeilenanzahl(), 50);
  for (int i = 0; i < Grid->spaltenanzahl(); ++i) {
    int breite = m.horizontalAdvance(Grid->spalte(i).Header);
    for (int z = 0; z < zeilen; ++z)
      breite = qMax(breite, m.horizontalAdvance(Grid->zellentext(i, z)));
    // Each column gets 16 pixels of margin, clamped to 40–320. A 60-pixel header with a 400-pixel
    // cell gives 416, so 320. A 10-pixel text gives 26, so 40.
    Grid->setSpaltenbreite(i, qBound(40, breite + 16, 320));
  }
}

void TDatenbankabfrage::Aktualisieren() {
  // Before the first run there is nothing to repeat, so the refresh does nothing.
  if (m_anweisung.isEmpty() || !rechtPruefen())
    return;
  TSanduhr sanduhr;
  // Errors are of no interest here: the statement already ran once.
  if (m_abfrage)
    Grid->aktualisieren();
  else
    SQLBefehlausfuehren(*m_verbindung, m_anweisung, nullptr);
  statusAktualisieren();
}

void TDatenbankabfrage::Skriptspeichern() {
  const QString datei = Dateidialog::speichern(this, kSQLFilter, QStringLiteral("sql"), SQLAbfragenordner(),
                                               QStringLiteral("SQL-Abfrage abspeichern"));
  if (datei.isEmpty())
    return;
  // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed or
  // short write leaves the old script untouched.
  QSaveFile f(datei);
  const QByteArray text = SQLedit->toPlainText().toUtf8();
  if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size() || !f.commit())
    Meldungen::fehler(QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden:\r%2").arg(datei, f.errorString()), this);
}

void TDatenbankabfrage::Skriptoeffnen() {
  const QString datei = Dateidialog::oeffnen(this, kSQLFilter, SQLAbfragenordner(), QStringLiteral("SQL-Abfrage öffnen"));
  if (datei.isEmpty())
    return;
  QFile f(datei);
  if (!f.open(QIODevice::ReadOnly)) {
    Meldungen::fehler(QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden:\r%2").arg(datei, f.errorString()), this);
    return;
  }
  // Scripts are read as UTF-8, matching how Skriptspeichern writes them, and they replace the
  // whole editor text.
  SQLedit->setPlainText(QString::fromUtf8(f.readAll()));
}

void TDatenbankabfrage::exportieren(const QStringList &tabellen, const QString &titel, const QString &filter, const QString &endung) {
  const QString datei = Dateidialog::speichern(this, filter, endung, SQLAbfragenordner(), titel);
  if (datei.isEmpty())
    return;
  // Dumps use their own connection from a login asked for now. It is disconnected afterwards
  // whether the export worked or not.
  TVerbindung anmeldung;
  if (!Anmeldungoeffnen || !Anmeldungoeffnen(anmeldung, this))
    return;
  QString fehler;
  bool ok;
  {
    TSanduhr sanduhr;
    ok = ::Datenbankexportieren(anmeldung, tabellen, datei, &fehler);
  }
  anmeldung.trennen();
  if (!ok)
    Meldungen::fehler(fehler, this);
}

// Every table the database lists goes into one .sql file.
void TDatenbankabfrage::Datenbankexportieren() {
  if (!rechtPruefen())
    return;
  exportieren(Datenbanktabellen(*m_verbindung), QStringLiteral("Datenbank exportieren"), kSQLFilter, QStringLiteral("sql"));
}

void TDatenbankabfrage::Tabelleexportieren() {
  if (!rechtPruefen())
    return;
  const QString tabelle = ausgewaehlteTabelle();
  if (tabelle.isEmpty()) {
    Meldungen::hinweis(QStringLiteral("Bitte wählen Sie eine Tabelle aus."), this);
    return;
  }
  exportieren({tabelle}, QStringLiteral("Tabellendaten exportieren"), kTabellenFilter, QStringLiteral("sqld"));
}

void TDatenbankabfrage::Tabelleimportieren() {
  if (!rechtPruefen())
    return;
  const QString datei = Dateidialog::oeffnen(this, kTabellenFilter, SQLAbfragenordner(), QStringLiteral("SQL-Abfrage und Daten importieren"));
  if (datei.isEmpty())
    return;
  TVerbindung anmeldung;
  if (!Anmeldungoeffnen || !Anmeldungoeffnen(anmeldung, this))
    return;
  TImportergebnis ergebnis;
  {
    TSanduhr sanduhr;
    ergebnis = Datenbankimportieren(anmeldung, datei);
  }
  anmeldung.trennen();
  if (!ergebnis.ok) {
    Meldungen::fehler(QStringLiteral("Die Datei konnte nicht importiert werden.\r") + ergebnis.fehler, this);
    return;
  }
  const QString merken = ausgewaehlteTabelle();
  Tabellenlistefuellen();
  // Refilling clears the selection. MatchFixedString finds the remembered table again regardless
  // of case.
  const QList<QListWidgetItem *> wieder = Tabellenliste->findItems(merken, Qt::MatchFixedString);
  if (!merken.isEmpty() && !wieder.isEmpty())
    Tabellenliste->setCurrentItem(wieder.constFirst());
  // Only a table of this database goes into the statement: the name comes from the file.
  const QString tabelle = ergebnis.tabelle.isEmpty() ? QString() : vorhandeneTabelle(*m_verbindung, ergebnis.tabelle);
  if (tabelle.isEmpty())
    return;
  // Running the query shows the imported rows at once.
  SQLedit->setPlainText(QStringLiteral("select * from ") + tabelle);
  Ausfuehren();
}

void TDatenbankabfrage::Zeitraumloeschen() {
  if (!rechtPruefen())
    return;
  const QString tabelle = ausgewaehlteTabelle();
  const QListWidgetItem *feld = Felderliste->currentItem();
  // A current field that is not selected counts as none, the same as for the table.
  if (Felderliste->count() == 0 || !feld || !feld->isSelected() || tabelle.isEmpty()) {
    Meldungen::hinweis(QStringLiteral("Bitte wählen Sie eine Tabelle und ein Datenbankfeld aus."), this);
    return;
  }
  if (!Datumsfeld(*m_verbindung, tabelle, feld->text())) {
    Meldungen::hinweis(QStringLiteral("Bitte wählen Sie ein Feld vom Typ \"Datum\" aus."), this);
    return;
  }
  // The dates are copied out before the dialog is destroyed at the end of the block.
  QDate beginn, ende;
  {
    TZeitraum dialog(this);
    Fensterausfuehren(dialog);
    if (dialog.abbruch)
      return;
    beginn = dialog.Beginnedit->date();
    ende = dialog.Endeedit->date();
  }
  // Both questions must be answered yes. Declining either one leaves the data untouched.
  if (!Meldungen::frage(QStringLiteral("Sollen wirklich alle Datensätze im angegebenen Zeitraum gelöscht werden?"), this) ||
      !Meldungen::frage(QStringLiteral("Sind Sie sich wirklich sicher?\rDieser Vorgang kann NICHT rückgängig gemacht werden!"), this))
    return;
  QString fehler;
  int n;
  {
    TSanduhr sanduhr;
    // The panel is reset before the delete, so a failure does not leave the count of an earlier
    // run.
    Loeschpanel->setText(QStringLiteral("0") + kGeloescht);
    // The free function checks table, field and type again on the database's spelling and deletes
    // with one statement.
    n = ::Zeitraumloeschen(*m_verbindung, tabelle, feld->text(), beginn, ende, &fehler);
  }
  if (n < 0) {
    Meldungen::fehler(QStringLiteral("Fehlerhafte SQL-Abfrage.\r") + fehler, this);
    return;
  }
  Loeschpanel->setText(QString::number(n) + kGeloescht);
}

void TDatenbankabfrage::Letzteanweisunglesen() {
  TRegistry reg;
  if (!reg.KeyExists(Registryschluessel()) || !reg.OpenKey(Registryschluessel(), false))
    return;
  // Lines are stored as SQL0 … SQL{LineCount-1}. A count of 0 or a missing key leaves the editor
  // as built.
  const int n = reg.ReadInteger(QStringLiteral("LineCount"), 0);
  QStringList zeilen;
  for (int i = 0; i < n; ++i)
    zeilen << reg.ReadString(QStringLiteral("SQL") + QString::number(i));
  reg.CloseKey();
  if (n > 0)
    SQLedit->setPlainText(zeilen.join(QLatin1Char('\n')));
}

void TDatenbankabfrage::Letzteanweisungspeichern() {
  // Both closeEvent and done call this method, so the flag makes only the first call write.
  if (m_gespeichert)
    return;
  m_gespeichert = true;
  TRegistry reg;
  if (!reg.OpenKey(Registryschluessel(), true))
    return;
  const QString text = SQLedit->toPlainText();
  // Empty text is stored as zero lines, because splitting "" would give one empty line. "select
  // *\nfrom x" gives LineCount 2 with SQL0 and SQL1. Older entries beyond the count stay in the
  // store but are not read.
  const QStringList zeilen = text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
  reg.WriteInteger(QStringLiteral("LineCount"), zeilen.size());
  for (int i = 0; i < zeilen.size(); ++i)
    reg.WriteString(QStringLiteral("SQL") + QString::number(i), zeilen[i]);
  reg.CloseKey();
}

void TDatenbankabfrage::closeEvent(QCloseEvent *ereignis) {
  // The statement is saved before the base class closes the window.
  Letzteanweisungspeichern();
  TListenfenster::closeEvent(ereignis);
}

void TDatenbankabfrage::done(int ergebnis) {
  Letzteanweisungspeichern();
  TListenfenster::done(ergebnis);
}
