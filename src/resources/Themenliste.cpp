/*
 * Edits the topic table: a grid lists the topics from a server-side query, and the pages below
 * edit the topic on the current row, its offer counts per weekday, its sub-topics in a table, and
 * its origins in a check list. Each editor is registered in m_felder with a reader and a writer.
 * felderAnzeigen fills the editors from a record, and eingaben reads them back over m_vorher, the
 * loaded record, keeping only real changes. Moving to another row saves the topic left behind
 * through speichern, which writes the topic and then its sub-topics. oldzaehler holds the loaded
 * topic's key, and m_gridVeraltet marks that the list must be read again; origins and colour are
 * written as soon as they change.
 */
#include "Themenliste.h"
#include "core/Verknuepfungen.h"
#include "core/Zeilenstand.h"
#include "core/Zeilenloeschen.h"

#include "components/Datumsfeld.h"
#include "components/TMSDBFalkonGrid.h"
#include "core/Datenbanken.h"
#include "core/Konfiguration.h"
#include "core/Tools.h"
#include "platform/Fensterabbau.h"
#include "platform/Farben.h"
#include "platform/Meldungen.h"
#include "platform/Zeilenhalter.h"
#include "platform/Uhr.h"
#include "platform/Verbindung.h"
#include "platform/Nachschlagebox.h"
#include "platform/Zahlfeld.h"
#include "platform/Zeichengrenze.h"
#include "platform/Eingabetaste.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

// Deletes one topic, passing the version stamp the caller showed, and returns true only when the
// delete went through; otherwise the reason goes to meldung when it is given. The checks run in
// order: a failed delete reports its own message, a topic still used by tours is refused with the
// hint to hide it, and a row changed since it was shown gets the conflict message.
bool Themaloeschen(TVerbindung &v, int thema, const QVariant &stand, QString *meldung) {
  // Cleared first so that a true result always leaves an empty message.
  if (meldung)
    meldung->clear();
  // Whether tours are booked on it is read with a lock: a tour stored at this moment keeps it.
  const TLoeschergebnis e = Zeilenloeschen(v, {QStringLiteral("themen"), {TGezeigteZeile{thema, stand, {}}}});
  QString text;
  if (!e.ok)
    text = e.meldung;
  else if (!e.benutzt.isEmpty())
    text = QStringLiteral("Auf dieses Thema sind Führungen gebucht. Es kann nicht gelöscht werden.\n"
                          "Sie können es stattdessen ausblenden.");
  else if (!e.geaendert.isEmpty())
    text = TTabelle::meldungKonflikt();
  if (meldung)
    *meldung = text;
  // Success means exactly that no message text was chosen above.
  return text.isEmpty();
}

namespace {
// Number editor from 0 to max with the given decimals, in German locale so the comma is the
// decimal separator (the tooltips write "1,5").
TZahlfeld *zahlfeld(double max, int stellen) {
  auto *s = new TZahlfeld;
  s->setRange(0, max);
  s->setDecimals(stellen);
  s->setLocale(QLocale(QLocale::German));
  return s;
}
// An editor cannot show NULL: an empty field or 0 read back from it is no change of NULL, and a
// number is the same number whatever its type.
QString vergleichstext(const QVariant &w) {
  if (w.isNull())
    return {};
  bool ok = false;
  // Anything that parses as a number is compared as fixed six-decimal text, so an int 5 and a
  // double 5.0 both give "5.000000", and zero maps to the empty text of NULL.
  const double d = w.toString().toDouble(&ok);
  if (ok)
    return d == 0.0 ? QString() : QString::number(d, 'f', 6);
  // Non-numbers compare by text, so an empty string and NULL are equal as well.
  return w.toString();
}
// Used by eingaben and Unterthemenspeichern to drop differences that only the editors create.
bool gleichwertig(const QVariant &a, const QVariant &b) { return vergleichstext(a) == vergleichstext(b); }
// Column names of the weekday counts, parallel to the labels below and Monday first; the loop on
// the weekday page takes seven entries from each.
const char *const kTage[] = {"mo", "di", "mi", "do", "fr", "sa", "so"};
const char *const kTagnamen[] = {"Montag:", "Dienstag:", "Mittwoch:", "Donnerstag:", "Freitag:", "Samstag:", "Sonntag:"};
}  // namespace

// Builds the ribbon, the list, the pages and the origin list, connects the signals, and loads the
// list last.
TThemenliste::TThemenliste(QWidget *eltern) : TListenfenster(eltern, QStringLiteral("Themenliste"), QStringLiteral("Themenliste")) {
  Modulwort = QStringLiteral("bildung");
  Eingabetasteeinrichten(this, true);
  TRibbonGruppe *start = startseite()->gruppe(QStringLiteral("Themen"));
  Excelknopf = start->knopf(QStringLiteral("Excel"), QStyle::SP_DialogSaveButton, {}, QStringLiteral("Excelknopf"));
  Loeschenknopf = start->knopf(QStringLiteral("&löschen"), QStyle::SP_TrashIcon, {}, QStringLiteral("Loeschenknopf"));
  Hinzufuegenknopf = start->knopf(QStringLiteral("&hinzufügen"), QStyle::SP_FileDialogNewFolder, {}, QStringLiteral("Hinzufuegenknopf"));
  Ausgeblendetcheck = new QCheckBox(QStringLiteral("ausgeblendete Themen anzeigen"));
  Ausgeblendetcheck->setObjectName(QStringLiteral("Ausgeblendetcheck"));
  start->widgetHinzufuegen(Ausgeblendetcheck);
  druckenseite();
  ansichtseite(false);
  Kurztitelknopf = ribbon()->seite(QStringLiteral("Administration"))
                       ->gruppe(QStringLiteral("Themen"))
                       ->knopf(QStringLiteral("Kurztitel setzen, falls leer"), QStyle::SP_FileDialogDetailedView, {},
                               QStringLiteral("Kurztitelknopf"));

  auto *teiler = new QSplitter(Qt::Vertical, zentralbereich());
  Grid = new TTMSDBFalkonGrid;
  Grid->setObjectName(QStringLiteral("Grid"));
  // Columns come from spalteAnhaengen below. zaehler gets width 0: it is read for keys through
  // wert(z, "zaehler") but takes no room.
  Grid->automatischeSpalten = false;
  // The list sorts by query, so that type-ahead and refresh know the order.
  Grid->eigeneSortierung = false;
  Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  Grid->setSelectionMode(QAbstractItemView::SingleSelection);
  Grid->spalteAnhaengen(QStringLiteral("zaehler"), QStringLiteral("Zaehler"), 0);
  Grid->spalteAnhaengen(QStringLiteral("thema"), QStringLiteral("Thema"), 260);
  Grid->spalteAnhaengen(QStringLiteral("fuehrungsplanungstitel"), QStringLiteral("Titel"), 160);
  Grid->spalteAnhaengen(QStringLiteral("preis"), QStringLiteral("Preis"), 70);
  Grid->spalteAnhaengen(QStringLiteral("preiserm"), QStringLiteral("Preis erm."), 70);
  Grid->spalteAnhaengen(QStringLiteral("laenge"), QStringLiteral("Länge"), 60);
  Grid->PrintSettings.TitleLines = QStringList{windowTitle()};
  // Prices, and a farbe column if one is shown, are right-aligned; all other columns are
  // left-aligned.
  Grid->ausrichtungErmitteln = [this](int, int spalte) -> Qt::Alignment {
    const QString f = Grid->spalte(spalte).FieldName.toLower();
    return f == QLatin1String("preis") || f == QLatin1String("preiserm") || f == QLatin1String("farbe") ? Qt::AlignRight | Qt::AlignVCenter
                                                                                                         : Qt::AlignLeft | Qt::AlignVCenter;
  };
  // Only cells of the farbe column are painted, with the stored Windows colour value converted to
  // a QColor; NULL keeps the default background.
  Grid->zellenfarbeErmitteln = [this](int zeile, int spalte) {
    if (Grid->spalte(spalte).FieldName.compare(QLatin1String("farbe"), Qt::CaseInsensitive) != 0)
      return QColor();
    const QVariant f = Grid->wert(zeile, QStringLiteral("farbe"));
    return f.isNull() ? QColor() : Farben::ausWindows(f.toInt());
  };
  teiler->addWidget(Grid);

  auto *unten = new QWidget;
  auto *ul = new QHBoxLayout(unten);
  Seiten = new QTabWidget;
  Seiten->setObjectName(QStringLiteral("Seiten"));
  ul->addWidget(Seiten, 1);
  auto *herkunft = new QGroupBox(QStringLiteral("Herkunft / Standorte / Zweigstellen"));
  auto *hl = new QVBoxLayout(herkunft);
  Herkunftchecklistbox = new QListWidget;
  Herkunftchecklistbox->setObjectName(QStringLiteral("Herkunftchecklistbox"));
  hl->addWidget(Herkunftchecklistbox);
  herkunft->setMaximumWidth(240);
  ul->addWidget(herkunft);
  teiler->addWidget(unten);
  zentrallayout()->addWidget(teiler, 1);
  // The pages get three times the stretch of the list, starting at 200 and 600 pixels.
  teiler->setStretchFactor(0, 1);
  teiler->setStretchFactor(1, 3);
  teiler->setSizes({200, 600});

  // Page "Thema".
  TDatenbank *d = Datenbank();
  // Both tables are opened only if they are not open yet, before their rows are read below and in
  // themaLaden and Unterthemenladen.
  if (d)
    for (TTabelle *t : {&d->Themen, &d->Unterthemen})
      if (!t->offen())
        t->oeffnen();
  auto *seite = new QWidget;
  auto *spalten = new QHBoxLayout(seite);
  auto *f1 = new QFormLayout;
  auto *f2 = new QFormLayout;
  spalten->addLayout(f1, 1);
  spalten->addLayout(f2, 1);
  // Each helper makes an editor, registers a Feld (column, widget, reader, writer) in m_felder and
  // returns the widget for its form row; editor() and the signal loop below both go by this list.
  const auto text = [this](const QString &spalte, int breite) {
    auto *e = new QLineEdit;
    Zeichengrenzesetzen(e, breite);
    m_felder << Feld{spalte, e, [e] { return QVariant(e->text()); }, [e](const QVariant &w) { e->setText(w.toString()); }};
    return e;
  };
  const auto zahl = [this](const QString &spalte, double max, int stellen) {
    TZahlfeld *s = zahlfeld(max, stellen);
    m_felder << Feld{spalte, s, [s] { return QVariant(s->wert()); }, [s](const QVariant &w) { s->setWert(w.toDouble()); }};
    return s;
  };
  const auto ganz = [this](const QString &spalte, int min) {
    auto *s = new TGanzzahlfeld;
    s->setRange(min, 99999);
    m_felder << Feld{spalte, s, [s] { return QVariant(s->value()); }, [s](const QVariant &w) { s->setValue(w.toInt()); }};
    return s;
  };
  const auto haken = [this](const QString &spalte) {
    auto *c = new QCheckBox;
    m_felder << Feld{spalte, c, [c] { return QVariant(c->isChecked() ? 1 : 0); }, [c](const QVariant &w) { c->setChecked(w.toBool()); }};
    return c;
  };
  // An empty date field reads back as NULL, so clearing a date stores NULL.
  const auto datum = [this](const QString &spalte) {
    auto *e = new TDatumsfeld;
    m_felder << Feld{spalte, e, [e] { return e->leer() ? QVariant() : QVariant(e->datum()); },
                     [e](const QVariant &w) { e->setDatum(w.toDate()); }};
    return e;
  };
  // The first entry is empty with data 0. Reading gives NULL unless a positive key is chosen, and
  // writing 0 or NULL selects the empty entry. The choices are filled once, here.
  const auto auswahl = [this](const QString &spalte, const QList<TDatensatz> &zeilen, const QString &textspalte) {
    auto *b = new QComboBox;
    b->addItem(QString(), 0);
    for (const TDatensatz &z : zeilen)
      b->addItem(z.alsText(textspalte), z.alsInt(QStringLiteral("zaehler")));
    m_felder << Feld{spalte, b, [b] { return Nachschlagebox::wert(b).toInt() > 0 ? Nachschlagebox::wert(b) : QVariant(); },
                     [b](const QVariant &w) { Nachschlagebox::wertSetzen(b, w.toInt() > 0 ? QVariant(w.toInt()) : QVariant()); }};
    return b;
  };
  f1->addRow(QStringLiteral("Themenname:"), text(QStringLiteral("thema"), 255));
  f1->addRow(QStringLiteral("engl. Themenname:"), text(QStringLiteral("themaenglisch"), 255));
  f1->addRow(QStringLiteral("Kurztitel:"), text(QStringLiteral("fuehrungsplanungstitel"), 255));
  f1->addRow(QStringLiteral("Preis:"), zahl(QStringLiteral("preis"), 99999999, 2));
  f1->addRow(QStringLiteral("Preis, ermäßigt:"), zahl(QStringLiteral("preiserm"), 99999999, 2));
  // Length in hours, at most 24.
  QDoubleSpinBox *laenge = zahl(QStringLiteral("laenge"), 24, 2);
  laenge->setToolTip(QStringLiteral("Länge in h (Bsp. 1,5 entspricht 1h und 30 min)"));
  f1->addRow(QStringLiteral("Länge in h:"), laenge);
  f1->addRow(QStringLiteral("Preisminimum:"), zahl(QStringLiteral("mindestpreis"), 99999999, 2));
  // Minimum 0; the tooltip tells how an empty field is read.
  QSpinBox *bis = ganz(QStringLiteral("preisminbispersonen"), 0);
  bis->setToolTip(QStringLiteral("Das Preisminimum gilt nur bis zur angegebenen Personenanzahl.\n"
                                 "Ist das Feld leer so gilt das Preisminimum bei einer bel. Personanaznzahl."));
  f1->addRow(QStringLiteral("bis Personenanz.:"), bis);
  auto *erl = new QPlainTextEdit;
  erl->setMaximumHeight(70);
  m_felder << Feld{QStringLiteral("erlaeuterungen"), erl, [erl] { return QVariant(erl->toPlainText()); },
                   [erl](const QVariant &w) { erl->setPlainText(w.toString()); }};
  f1->addRow(QStringLiteral("Erläuterungen:"), erl);
  f2->addRow(QStringLiteral("nicht verfügbar ab:"), datum(QStringLiteral("nichtverfuegbarvon")));
  f2->addRow(QStringLiteral("nicht verfügbar bis:"), datum(QStringLiteral("nichtverfuegbarbis")));
  f2->addRow(QStringLiteral("Angebot:"), auswahl(QStringLiteral("angebot"), d ? d->Angebote.auswaehlen({}, {QStringLiteral("name")}) : QList<TDatensatz>(),
                                                  QStringLiteral("name")));
  f2->addRow(QStringLiteral("Treffpunkt:"),
             auswahl(QStringLiteral("treffpunkt"), d ? d->Treffpunkte.auswaehlen({}, {QStringLiteral("treffpunkt")}) : QList<TDatensatz>(),
                     QStringLiteral("treffpunkt")));
  QDoubleSpinBox *pause = zahl(QStringLiteral("pausenachfuehrung"), 24, 2);
  pause->setToolTip(QStringLiteral("Pausenlänge in h (Bsp. 0,5 entspricht 30 min)"));
  f2->addRow(QStringLiteral("Pause nach Führung:"), pause);
  // Editable: it offers the existing non-empty areas once each (GROUP BY) and takes free text,
  // read back as the current text.
  auto *bereich = new QComboBox;
  bereich->setEditable(true);
  if (d)
    for (const TDatensatz &z : d->Connection.zeilen(QStringLiteral("SELECT themenbereich FROM themen GROUP BY themenbereich ORDER BY themenbereich")))
      if (!z.alsText(QStringLiteral("themenbereich")).isEmpty())
        bereich->addItem(z.alsText(QStringLiteral("themenbereich")));
  m_felder << Feld{QStringLiteral("themenbereich"), bereich, [bereich] { return QVariant(bereich->currentText()); },
                   [bereich](const QVariant &w) { bereich->setCurrentText(w.toString()); }};
  f2->addRow(QStringLiteral("Themenbereich:"), bereich);
  f2->addRow(QStringLiteral("ausgeblendet:"), haken(QStringLiteral("ausgeblendet")));
  f2->addRow(QStringLiteral("für Raumbuchungen verwenden:"), haken(QStringLiteral("inraumbuchungenanzeigen")));
  f2->addRow(QStringLiteral("Gesamtpreis = Preis mit Teilnehmeranzahl multiplizieren:"), haken(QStringLiteral("preismitteilnehmerzahlmul")));
  QDoubleSpinBox *honorar = zahl(QStringLiteral("honorarprostunde"), 99999999, 2);
  honorar->setToolTip(QStringLiteral("pro Stunde in Euro"));
  f2->addRow(QStringLiteral("Hornorar pro h:"), honorar);
  auto *farbe = new QGroupBox(QStringLiteral("Farbe"));
  auto *fl = new QHBoxLayout(farbe);
  Farbvorschau = new QLabel;
  Farbvorschau->setObjectName(QStringLiteral("Farbvorschau"));
  Farbvorschau->setFixedSize(80, 20);
  auto *waehlen = new QToolButton;
  waehlen->setText(QStringLiteral("wählen"));
  waehlen->setObjectName(QStringLiteral("Farbwaehlenknopf"));
  auto *keine = new QToolButton;
  keine->setText(QStringLiteral("-"));
  keine->setObjectName(QStringLiteral("Farbeleerenknopf"));
  // For the mouse, like every button that empties a field: Tab passes it by.
  keine->setFocusPolicy(Qt::NoFocus);
  fl->addWidget(waehlen);
  fl->addWidget(keine);
  fl->addWidget(Farbvorschau);
  f2->addRow(farbe);
  Seiten->addTab(seite, QStringLiteral("Thema"));

  auto *tage = new QWidget;
  auto *tl = new QFormLayout(tage);
  tl->addRow(new QLabel(QStringLiteral("Anzahl der Angebote pro Wochentag")));
  // Each weekday count runs from -1, which by the label below means no free date is searched on
  // that day.
  for (int i = 0; i < 7; ++i)
    tl->addRow(QString::fromLatin1(kTagnamen[i]), ganz(QLatin1String(kTage[i]), -1));
  auto *erklaerung = new QLabel(QStringLiteral(
      "Durch die Angebe dieser Daten können Sie iin der Kalenderansicht zum nächsten freien Termin für dieses Thema springen.\n"
      "Tragen Sie -1 ein, wenn an diesem Tag kein freier Termin gefunden werden soll."));
  erklaerung->setWordWrap(true);
  tl->addRow(erklaerung);
  Seiten->addTab(tage, QStringLiteral("Angebote pro Wochentag"));

  auto *unter = new QWidget;
  auto *ol = new QVBoxLayout(unter);
  auto *ul2 = new QHBoxLayout;
  Unterthemahinzufuegenknopf = new QToolButton;
  Unterthemahinzufuegenknopf->setText(QStringLiteral("hinzufügen"));
  Unterthemahinzufuegenknopf->setObjectName(QStringLiteral("Unterthemahinzufuegenknopf"));
  Unterthemaloeschenknopf = new QToolButton;
  Unterthemaloeschenknopf->setText(QStringLiteral("löschen"));
  Unterthemaloeschenknopf->setObjectName(QStringLiteral("Unterthemaloeschenknopf"));
  ul2->addWidget(Unterthemahinzufuegenknopf);
  ul2->addWidget(Unterthemaloeschenknopf);
  ul2->addStretch();
  ol->addLayout(ul2);
  // Seven columns in a fixed order that Unterthemenspeichern reads back by index: 0 hidden check,
  // 1 title, 2 short title, 3 price, 4 reduced price, 5 length, 6 description.
  Unterthemengrid = new QTableWidget(0, 7);
  Unterthemengrid->setObjectName(QStringLiteral("Unterthemengrid"));
  Unterthemengrid->setHorizontalHeaderLabels({QStringLiteral("ausg."), QStringLiteral("Titel:"), QStringLiteral("Kurztitel:"),
                                              QStringLiteral("Preis:"), QStringLiteral("Preis, ermäßigt:"), QStringLiteral("Länge in h:"),
                                              QStringLiteral("Erläuterungen:")});
  Unterthemengrid->horizontalHeader()->setStretchLastSection(true);
  ol->addWidget(Unterthemengrid);
  Seiten->addTab(unter, QStringLiteral("untergeordnete Themen"));
  // The origins stand beside the pages: Tab reaches them after the page's fields, not before the
  // topic's name.
  QWidget::setTabOrder(Unterthemengrid, Herkunftchecklistbox);

  if (d) {
    // HerkunftstrList is parallel to the list rows: the key of row i sits at index i. Skipping
    // empty names in both keeps them aligned, and themaLaden and Herkunftsetzen rely on that.
    for (const TDatensatz &h : d->Herkunft.auswaehlen({}, {QStringLiteral("herkunft")})) {
      if (h.alsText(QStringLiteral("herkunft")).isEmpty())
        continue;
      auto *it = new QListWidgetItem(h.alsText(QStringLiteral("herkunft")), Herkunftchecklistbox);
      it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
      it->setCheckState(Qt::Unchecked);
      HerkunftstrList << QString::number(h.alsInt(QStringLiteral("zaehler")));
    }
    // Sub-topics without a hidden flag count as shown.
    d->Connection.aendern(QStringLiteral("UPDATE unterthemen SET ausgeblendet = 0 WHERE ausgeblendet IS NULL"));
  }
  // Position as (current row + 1, row count), e.g. (3, 10) on the third of ten rows; with no
  // current row the first value is 0.
  datensatzposition = [this] { return qMakePair(Grid->aktuelleZeile() + 1, Grid->zeilenanzahl()); };
  Suchpanel = panelHinzufuegen({}, 80, QStringLiteral("Suchpanel"));
  // Keys on the list go through eventFilter to the type-ahead search.
  Grid->installEventFilter(this);

  connect(Ausgeblendetcheck, &QCheckBox::toggled, this, &TThemenliste::Themenanzeigen);
  connect(Hinzufuegenknopf, &QToolButton::clicked, this, &TThemenliste::hinzufuegen);
  connect(Loeschenknopf, &QToolButton::clicked, this, &TThemenliste::loeschen);
  connect(Excelknopf, &QToolButton::clicked, Grid, &TTMSDBFalkonGrid::savetoXLSWITHDialog);
  connect(Kurztitelknopf, &QToolButton::clicked, this, &TThemenliste::Kurztitelsetzen);
  connect(Druckenknopf, &QToolButton::clicked, this, [this] { Grid->drucken(false, false); });
  connect(Seitenansichtknopf, &QToolButton::clicked, this, [this] { Grid->drucken(true, false); });
  connect(Aktualisierenknopf, &QToolButton::clicked, this, &TThemenliste::Themenanzeigen);
  connect(Anpassenknopf, &QToolButton::clicked, this, [this] { Grid->Spaltenwahl(this); });
  connect(Grid, &TTMSDBFalkonGrid::kopfGeklickt, this, &TThemenliste::Sortieren);
  // Once a second, Tippsucheablaufen clears the search text after a pause in typing.
  auto *takt = new QTimer(this);
  connect(takt, &QTimer::timeout, this, &TThemenliste::Tippsucheablaufen);
  takt->start(1000);
  // Both a reload and a row change reach zeileGewaehlt, which returns at once while the key is
  // still oldzaehler.
  connect(Grid, &TTMSDBFalkonGrid::neuGeladen, this, &TThemenliste::zeileGewaehlt);
  connect(Grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &TThemenliste::zeileGewaehlt);
  // Every registered editor calls vorschauen on change, so the list row shows unsaved entries.
  // Line edits use textEdited, which setText does not emit; that is why the short-title copy below
  // calls vorschauen itself.
  for (const Feld &f : std::as_const(m_felder))
    if (auto *e = qobject_cast<QLineEdit *>(f.widget))
      connect(e, &QLineEdit::textEdited, this, &TThemenliste::vorschauen);
    else if (auto *m = qobject_cast<QPlainTextEdit *>(f.widget))
      connect(m, &QPlainTextEdit::textChanged, this, &TThemenliste::vorschauen);
    else if (auto *z = qobject_cast<QDoubleSpinBox *>(f.widget))
      connect(z, &QDoubleSpinBox::valueChanged, this, &TThemenliste::vorschauen);
    else if (auto *g = qobject_cast<QSpinBox *>(f.widget))
      connect(g, &QSpinBox::valueChanged, this, &TThemenliste::vorschauen);
    else if (auto *d = qobject_cast<QDateEdit *>(f.widget))
      connect(d, &QDateEdit::dateChanged, this, &TThemenliste::vorschauen);
    else if (auto *c = qobject_cast<QCheckBox *>(f.widget))
      connect(c, &QCheckBox::toggled, this, &TThemenliste::vorschauen);
    else if (auto *b = qobject_cast<QComboBox *>(f.widget)) {
      connect(b, &QComboBox::currentIndexChanged, this, &TThemenliste::vorschauen);
      connect(b, &QComboBox::editTextChanged, this, &TThemenliste::vorschauen);
    }
  // m_laden is set while themaLaden sets the checks, so loading does not write the links back.
  connect(Herkunftchecklistbox, &QListWidget::itemChanged, this, [this](QListWidgetItem *it) {
    if (!m_laden)
      Herkunftsetzen(Herkunftchecklistbox->row(it), it->checkState() == Qt::Checked);
  });
  connect(waehlen, &QToolButton::clicked, this, [this] {
    // The dialog starts from the current colour, or white when there is none; a cancelled dialog
    // returns an invalid colour and nothing is stored.
    const QColor c = QColorDialog::getColor(m_farbe >= 0 ? Farben::ausWindows(m_farbe) : Qt::white, this);
    if (c.isValid())
      Farbespeichern(Farben::zuWindows(c));
  });
  // -1 stands for no colour; eingaben stores it as NULL.
  connect(keine, &QToolButton::clicked, this, [this] { Farbespeichern(-1); });
  connect(Unterthemahinzufuegenknopf, &QToolButton::clicked, this, &TThemenliste::Unterthemahinzufuegen);
  connect(Unterthemaloeschenknopf, &QToolButton::clicked, this, &TThemenliste::Unterthemaloeschen);
  // When the name is finished and the short title is empty, the name is copied into it and the
  // preview is updated by hand.
  if (auto *name = qobject_cast<QLineEdit *>(editor(QStringLiteral("thema"))))
    connect(name, &QLineEdit::editingFinished, this, [this, name] {
      auto *kurz = qobject_cast<QLineEdit *>(editor(QStringLiteral("fuehrungsplanungstitel")));
      if (kurz && kurz->text().isEmpty()) {
        kurz->setText(name->text());
        vorschauen();
      }
    });

  // Loading comes last, so the grid's first row loads its topic through zeileGewaehlt.
  resize(1150, 860);
  Themenanzeigen();
}

TThemenliste::~TThemenliste() { Handlerloesen(*this); }

// Linear search by column name; nullptr for a column without a registered editor.
QWidget *TThemenliste::editor(const QString &spalte) const {
  for (const Feld &f : m_felder)
    if (f.spalte == spalte)
      return f.widget;
  return nullptr;
}

// The same rule as in knoepfeAktualisieren, with the window handed to the check.
bool TThemenliste::schreibrecht() { return Schreibrechtpruefen(Konfig.superuser || Konfig.benutzerfuehrungenschreiben, this); }

// Reads the list again with the hidden filter and sort order, then puts the grid back on the key
// in oldzaehler.
void TThemenliste::Themenanzeigen() {
  TDatenbank *d = Datenbank();
  if (!d)
    return;
  const int vorher = oldzaehler;
  m_gridVeraltet = false;
  // The grid keeps its row by key through the read; the topic is loaded anew for the row it
  // stands on (the one after a deleted topic), or for the topic the window went to.
  oldzaehler = -1;
  if (Grid->datenquelle() != &d->SQLThemen)
    Grid->setDatenquelle(&d->SQLThemen);
  // The query gets the hidden-topics flag, the sort column and its direction.
  if (!d->SQLThemenausfuehren(Ausgeblendetcheck->isChecked(), sortierung, aufsteigend))
    Meldungen::fehler(QStringLiteral("Fehlerhafte SQL-Abfrage."), this);
  // The header shows the sort column and direction that the query used.
  const int sortspalte = Grid->spaltenindex(sortierung);
  Grid->setSortierindikator(sortspalte, aufsteigend ? Qt::AscendingOrder : Qt::DescendingOrder);
  // The row is chosen again only for a real key; otherwise the grid keeps the row it stands on.
  if (vorher > 0)
    Grid->zeileWaehlen(QStringLiteral("zaehler"), vorher);
  zeileGewaehlt();
}

// Reacts to the grid's current row: it saves the topic left behind, then loads the new one or
// first reads the list again.
void TThemenliste::zeileGewaehlt() {
  const int z = Grid->aktuelleZeile();
  const int zaehler = z >= 0 ? Grid->wert(z, QStringLiteral("zaehler")).toInt() : -1;
  // The same key changes nothing, so reloads that keep the row do not reset what was typed.
  if (zaehler == oldzaehler)
    return;
  // What the user typed for the topic left behind is kept first.
  if (oldzaehler > 0 && !speichern())
    return;
  // Themenanzeigen clears m_gridVeraltet, takes oldzaehler as the row to go back to, and its own
  // zeileGewaehlt then loads that topic.
  if (m_gridVeraltet) {
    // The grid shows what was written, then stands on the topic the user went to.
    oldzaehler = zaehler;
    Themenanzeigen();
    return;
  }
  themaLaden(zaehler);
}

// Type-ahead search: Backspace clears the whole text and does not remove one character; any other
// character is appended. The first row whose sort column starts with the text becomes current.
void TThemenliste::Tippsuche(const QString &zeichen) {
  // Runs first, so a text older than the pause is dropped before the new character is added.
  Tippsucheablaufen();
  timelastkey = Uhr::jetzt();
  if (zeichen == QLatin1String("\b"))
    s.clear();
  else
    s += zeichen;
  Suchpanel->setText(s);
  TDatenbank *d = Datenbank();
  if (!d || s.isEmpty())
    return;
  // The search runs in the sort column, which works because the list is sorted by the query.
  const int zeile = d->SQLThemen.zeileMitAnfang(sortierung, s);
  if (zeile >= 0)
    Grid->setAktuelleZeile(zeile);
}

void TThemenliste::Tippsucheablaufen() {
  // The text stays while the last key is at most 2592 ms old. With a key at time t, the timer tick
  // at t+1000 keeps it and a later tick past that span clears it.
  if (s.isEmpty() || (timelastkey.isValid() && timelastkey.msecsTo(Uhr::jetzt()) <= 2592))
    return;
  s.clear();
  Suchpanel->clear();
}

// Sorts by the clicked column. The same column toggles the direction and a new column starts
// ascending: sorted by thema ascending, a click on thema gives descending and a click on preis
// gives preis ascending.
void TThemenliste::Sortieren(int spalte) {
  if (spalte < 0 || spalte >= Grid->spaltenanzahl())
    return;
  const QString feld = Grid->spalte(spalte).FieldName;
  if (feld.isEmpty())
    return;
  aufsteigend = sortierung.compare(feld, Qt::CaseInsensitive) != 0 || !aufsteigend;
  sortierung = feld;
  // The search text is cleared because it searched the old sort column.
  s.clear();
  Suchpanel->clear();
  Themenanzeigen();
}

bool TThemenliste::eventFilter(QObject *objekt, QEvent *ereignis) {
  // Backspace and printable characters go to the type-ahead and are consumed, and Home and End
  // jump to the first and last row. Return, Enter and Escape, and every other key, go on to the
  // base class.
  if (objekt == Grid && ereignis->type() == QEvent::KeyPress) {
    auto *k = static_cast<QKeyEvent *>(ereignis);
    switch (k->key()) {
    case Qt::Key_Backspace:
      Tippsuche(QStringLiteral("\b"));
      return true;
    case Qt::Key_Home:
    case Qt::Key_End:
      if (Grid->zeilenanzahl() > 0)
        Grid->setAktuelleZeile(k->key() == Qt::Key_Home ? 0 : Grid->zeilenanzahl() - 1);
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
      break;
    default:
      if (k->text().size() == 1 && k->text().at(0).isPrint()) {
        Tippsuche(k->text());
        return true;
      }
    }
  }
  return TListenfenster::eventFilter(objekt, ereignis);
}

// Loads a topic into the form and sets oldzaehler first. A key of 0 or less, or one not found,
// leaves m_vorher empty, clears the editors and disables the pages and origins. m_laden stays set
// while filling, so editor and check signals neither preview nor write.
void TThemenliste::themaLaden(int zaehler) {
  TDatenbank *d = Datenbank();
  oldzaehler = zaehler;
  m_vorher = TDatensatz();
  m_laden = true;
  std::optional<TDatensatz> zeile;
  if (d && zaehler > 0)
    zeile = d->Themen.finden(zaehler);
  if (zeile)
    m_vorher = *zeile;
  felderAnzeigen(zeile ? *zeile : TDatensatz());
  QSet<int> herkuenfte;
  if (d && zaehler > 0)
    for (const TDatensatz &h : d->Connection.zeilen(QStringLiteral("SELECT herkunft FROM herkunftzuordnung WHERE thema = ?"), {zaehler}))
      herkuenfte.insert(h.alsInt(QStringLiteral("herkunft")));
  for (int i = 0; i < Herkunftchecklistbox->count(); ++i)
    Herkunftchecklistbox->item(i)->setCheckState(herkuenfte.contains(HerkunftstrList.value(i).toInt()) ? Qt::Checked : Qt::Unchecked);
  m_laden = false;
  Seiten->setEnabled(zeile.has_value());
  Herkunftchecklistbox->setEnabled(zeile.has_value());
  Unterthemenladen();
  knoepfeAktualisieren();
}

// Shows the current entries in the list row of the same key without writing them; does nothing
// while loading or when no topic is loaded.
void TThemenliste::vorschauen() {
  if (m_laden || m_vorher.leer())
    return;
  Grid->zeileVorschauen(QStringLiteral("zaehler"), eingaben());
}

// Starts from m_vorher, so columns without an editor keep their values, and takes the colour from
// m_farbe. Only values that differ under gleichwertig are put over m_vorher. Example: laenge NULL
// in m_vorher reads back as 0 from the editor; both compare as empty text, so it stays NULL.
TDatensatz TThemenliste::eingaben() const {
  TDatensatz neu = m_vorher;
  for (const Feld &f : m_felder)
    neu.setzen(f.spalte, f.lesen());
  if (m_farbe >= 0)
    neu.setzen(QStringLiteral("farbe"), m_farbe);
  else
    neu.setzenNull(QStringLiteral("farbe"));
  // Unchanged values read back from the editors (0 for an empty number) are no change.
  TDatensatz geaendert = m_vorher;
  for (const TDatensatz::Aenderung &a : neu.unterschiede(m_vorher))
    if (!gleichwertig(a.alt, a.neu))
      geaendert.setzen(a.spalte, a.neu);
  return geaendert;
}

void TThemenliste::felderAnzeigen(const TDatensatz &zeile) {
  // Restores m_laden to its value before the call, so themaLaden's own setting stays in place.
  const QScopedValueRollback<bool> laden(m_laden, true);
  for (const Feld &f : std::as_const(m_felder))
    f.schreiben(zeile.wert(f.spalte));
  // A NULL colour becomes -1, the value for no colour.
  m_farbe = !zeile.istNull(QStringLiteral("farbe")) ? zeile.alsInt(QStringLiteral("farbe")) : -1;
  Farbesetzen(m_farbe);
}

// Delete needs rows in the list, adding a sub-topic needs a loaded topic, and deleting a sub-topic
// needs sub-topic rows; all of them need the write right.
void TThemenliste::knoepfeAktualisieren() {
  const bool zeilen = Grid->zeilenanzahl() > 0;
  const bool recht = Konfig.superuser || Konfig.benutzerfuehrungenschreiben;
  Loeschenknopf->setEnabled(zeilen && recht);
  Hinzufuegenknopf->setEnabled(recht);
  Kurztitelknopf->setEnabled(recht);
  Unterthemahinzufuegenknopf->setEnabled(oldzaehler > 0 && recht);
  Unterthemaloeschenknopf->setEnabled(!m_unterthemen.isEmpty() && recht);
  statusAktualisieren();
}

// Returns true when there is nothing to save or no write right, so callers go on; false stops
// zeileGewaehlt, closing and adding. The sub-topics are saved even after the topic failed, and the
// result is false if either failed.
bool TThemenliste::speichern() {
  TDatenbank *d = Datenbank();
  if (!d || m_vorher.leer())
    return true;
  TDatensatz geaendert = eingaben();
  bool ok = true;
  if (!geaendert.unterschiede(m_vorher).isEmpty()) {
    // Without the right nothing is written, yet the caller may go on.
    if (!schreibrecht())
      return true;
    // m_vorher is passed as the values that were shown, so a change made elsewhere meanwhile is
    // seen as a conflict.
    ok = d->Themen.aendern(geaendert, &m_vorher);
    if (!ok && d->Themen.letztesErgebnis() == TSchreibergebnis::Konflikt) {
      // Another workstation changed the topic: its values show beside the user's other entries.
      if (Konfliktaufloesen(d->Themen, geaendert, m_vorher, nullptr, this))
        felderAnzeigen(geaendert);
    } else if (!ok) {
      Meldungen::fehler(d->Themen.meldung(), this);
      // Deleted at another workstation: nothing of it is left to save, and the list drops it.
      if (d->Themen.letztesErgebnis() == TSchreibergebnis::Geloescht) {
        m_vorher = TDatensatz();
        m_unterthemen.clear();
        m_gridVeraltet = true;
        Datengeaendert = true;
        Seiten->setEnabled(false);
        return true;
      }
    } else {
      // After the write, later comparisons run against the stored record, and the list is marked
      // stale so zeileGewaehlt reads it again.
      m_vorher = geaendert;
      Datengeaendert = true;
      m_gridVeraltet = true;
    }
  }
  return Unterthemenspeichern() && ok;
}

void TThemenliste::closeEvent(QCloseEvent *ereignis) {
  // Closing is allowed only when schliessenErlaubt agrees; it is given speichern to call.
  if (!Meldungen::schliessenErlaubt(this, [this] { return speichern(); })) {
    ereignis->ignore();
    return;
  }
  TListenfenster::closeEvent(ereignis);
}

// Saves the current topic, clears the hidden filter without a signal so the list is read only
// once, and inserts a record with hidden 0 and price multiplied by participants 1.
void TThemenliste::hinzufuegen() {
  TDatenbank *d = Datenbank();
  if (!d || !schreibrecht() || !speichern())
    return;
  {
    QSignalBlocker sperre(Ausgeblendetcheck);
    Ausgeblendetcheck->setChecked(false);
  }
  TDatensatz t = d->Themen.neuerDatensatz();
  t.setzen(QStringLiteral("ausgeblendet"), 0);
  t.setzen(QStringLiteral("preismitteilnehmerzahlmul"), 1);
  const QVariant neu = d->Themen.einfuegen(t);
  if (!neu.isValid()) {
    Meldungen::fehler(QStringLiteral("Fehlerhafte SQL-Abfrage."), this);
    return;
  }
  Datengeaendert = true;
  // oldzaehler set to the new key makes Themenanzeigen choose that row; the loop sets it as
  // current again, and themaLaden loads it into the form.
  oldzaehler = neu.toInt();
  Themenanzeigen();
  for (int i = 0; i < Grid->zeilenanzahl(); ++i)
    if (Grid->wert(i, QStringLiteral("zaehler")).toInt() == neu.toInt())
      Grid->setAktuelleZeile(i);
  themaLaden(neu.toInt());
  // What is typed next goes into the new topic's name.
  Seiten->setCurrentIndex(0);
  if (QWidget *name = editor(QStringLiteral("thema")); name && name->isEnabled())
    name->setFocus(Qt::TabFocusReason);
}

// Deletes the loaded topic (oldzaehler) after a question, with the version stamp from the list
// row.
void TThemenliste::loeschen() {
  TDatenbank *d = Datenbank();
  if (!d || Grid->zeilenanzahl() == 0 || oldzaehler <= 0 || !schreibrecht())
    return;
  const QString name = Grid->aktuellerWert(QStringLiteral("thema")).toString();
  if (!Meldungen::frage(QStringLiteral("Soll das gewählte Thema\n") + name + QStringLiteral("\nwirklich gelöscht werden?"), this))
    return;
  // Only the topic as the list shows it.
  QString meldung;
  if (!Themaloeschen(d->Connection, oldzaehler, Grid->aktuellerWert(Zeilenstandfeld(QStringLiteral("themen"))), &meldung)) {
    // The message comes over the list as it is now.
    Themenanzeigen();
    Meldungen::hinweis(meldung, this);
    return;
  }
  Datengeaendert = true;
  // Cleared so that the deleted topic is not saved on the next row change.
  m_vorher = TDatensatz();
  oldzaehler = -1;
  Themenanzeigen();
}

// One UPDATE copies the name into every empty or NULL short title. The current topic is saved
// first so that the reload does not replace what was typed, and the form and list are then loaded
// anew.
void TThemenliste::Kurztitelsetzen() {
  TDatenbank *d = Datenbank();
  if (!d || !schreibrecht() || !speichern())
    return;
  if (d->Connection.aendern(QStringLiteral("UPDATE themen SET fuehrungsplanungstitel = thema "
                                           "WHERE fuehrungsplanungstitel IS NULL OR fuehrungsplanungstitel = ''")) < 0) {
    Meldungen::fehler(QStringLiteral("Fehlerhafte SQL-Abfrage."), this);
    // Reading the topic again while the server is gone would empty the form.
    if (d->Connection.letzterFehlerAusfall())
      return;
  }
  const int z = oldzaehler;
  oldzaehler = -1;
  themaLaden(z);
  Themenanzeigen();
}

// Sets m_farbe and lets speichern write it together with the other typed entries; returns false
// without a loaded topic, without the right, or when the save fails.
bool TThemenliste::Farbespeichern(int farbe) {
  if (m_vorher.leer() || !schreibrecht())
    return false;
  Farbesetzen(farbe);
  if (!speichern())
    return false;
  // The colour column of the list shows it at once.
  Themenanzeigen();
  return true;
}

// Keeps the value in m_farbe. The preview is a gradient from a lightened shade to the colour
// itself and is hidden for -1.
void TThemenliste::Farbesetzen(int farbe) {
  m_farbe = farbe;
  if (farbe < 0) {
    Farbvorschau->setVisible(false);
    return;
  }
  const QColor hell = Farben::ausWindows(Farbeaufhellen(farbe, 500));
  const QColor c = Farben::ausWindows(farbe);
  Farbvorschau->setStyleSheet(QStringLiteral("background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 %1, stop:1 %2);")
                                  .arg(hell.name(), c.name()));
  Farbvorschau->setVisible(true);
}

// Writes one origin link at once: the origin is the only key considered, and the wanted set holds
// it or is empty, so only this link is added or removed.
void TThemenliste::Herkunftsetzen(int zeile, bool an) {
  TDatenbank *d = Datenbank();
  const int herkunft = HerkunftstrList.value(zeile).toInt();
  if (!d || oldzaehler <= 0 || herkunft <= 0 || !schreibrecht())
    return;
  QString meldung;
  if (!Verknuepfungensetzen(d->Connection, TVerknuepfung::ThemaHerkunft, oldzaehler, {herkunft}, an ? QSet<int>{herkunft} : QSet<int>(),
                            &meldung))
    Meldungen::fehler(meldung, this);
}

// Reads the loaded topic's sub-topics sorted by title, together with their version stamp column.
// Zeilebehalten keeps the current row by key across the rebuild, and the grid's signals are
// blocked while items are made; an empty grid is disabled.
void TThemenliste::Unterthemenladen() {
  TDatenbank *d = Datenbank();
  QList<TDatensatz> neu;
  if (d && oldzaehler > 0)
    neu = d->Unterthemen.auswaehlen(TBedingung::gleich(QStringLiteral("thema"), oldzaehler), {QStringLiteral("titel")}, -1,
                                    {Zeilenstandspalte(QStringLiteral("unterthemen"))});
  QSignalBlocker sperre(Unterthemengrid);
  Zeilebehalten(
      Unterthemengrid, [this](int zeile) { return m_unterthemen.value(zeile).wert(QStringLiteral("zaehler")); },
      [&] {
        m_unterthemen = neu;
        Unterthemengrid->setRowCount(m_unterthemen.size());
        for (int i = 0; i < m_unterthemen.size(); ++i)
          Unterthemazeigen(i, m_unterthemen[i]);
      });
  Unterthemengrid->setEnabled(!m_unterthemen.isEmpty());
}

// Numbers are shown in German format: prices with two decimals, length in its shortest form; NULL
// shows empty. Example: laenge 1.5 shows "1,5" and preis 12 shows "12,00".
void TThemenliste::Unterthemazeigen(int i, const TDatensatz &u) {
  const QLocale de(QLocale::German);
  const auto zahl = [&](const QString &spalte, int stellen) {
    return u.istNull(spalte) ? QString() : stellen < 0 ? de.toString(u.alsDouble(spalte)) : de.toString(u.alsDouble(spalte), 'f', stellen);
  };
  auto *aus = new QTableWidgetItem;
  aus->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
  aus->setCheckState(u.alsInt(QStringLiteral("ausgeblendet")) ? Qt::Checked : Qt::Unchecked);
  Unterthemengrid->setItem(i, 0, aus);
  Unterthemengrid->setItem(i, 1, new QTableWidgetItem(u.alsText(QStringLiteral("titel"))));
  Unterthemengrid->setItem(i, 2, new QTableWidgetItem(u.alsText(QStringLiteral("kurztitel"))));
  Unterthemengrid->setItem(i, 3, new QTableWidgetItem(zahl(QStringLiteral("preis"), 2)));
  Unterthemengrid->setItem(i, 4, new QTableWidgetItem(zahl(QStringLiteral("preiserm"), 2)));
  Unterthemengrid->setItem(i, 5, new QTableWidgetItem(zahl(QStringLiteral("laenge"), -1)));
  Unterthemengrid->setItem(i, 6, new QTableWidgetItem(u.alsText(QStringLiteral("beschreibung"))));
}

// Reads each row back by column index and compares it under gleichwertig; only changed rows are
// written, one by one, each with its old row for the conflict check. A number that does not parse
// is stored as NULL, e.g. "abc" typed as price. Returns false when a write stopped the save.
bool TThemenliste::Unterthemenspeichern() {
  TDatenbank *d = Datenbank();
  if (!d || m_unterthemen.isEmpty())
    return true;
  const QLocale de(QLocale::German);
  const auto zahl = [&de](const QString &t) {
    bool ok = false;
    const double w = de.toDouble(t.trimmed(), &ok);
    return ok ? QVariant(w) : QVariant();
  };
  bool geschrieben = false;
  bool weg = false;  // a row was deleted at another workstation
  // Bound by both the list and the grid, should their sizes differ.
  for (int i = 0; i < m_unterthemen.size() && i < Unterthemengrid->rowCount(); ++i) {
    const TDatensatz alt = m_unterthemen[i];
    TDatensatz neu = alt;
    const auto text = [this, i](int c) { return Unterthemengrid->item(i, c) ? Unterthemengrid->item(i, c)->text() : QString(); };
    neu.setzen(QStringLiteral("ausgeblendet"), Unterthemengrid->item(i, 0)->checkState() == Qt::Checked ? 1 : 0);
    neu.setzen(QStringLiteral("titel"), text(1));
    neu.setzen(QStringLiteral("kurztitel"), text(2));
    neu.setzen(QStringLiteral("preis"), zahl(text(3)));
    neu.setzen(QStringLiteral("preiserm"), zahl(text(4)));
    neu.setzen(QStringLiteral("laenge"), zahl(text(5)));
    neu.setzen(QStringLiteral("beschreibung"), text(6));
    bool anders = false;
    for (const TDatensatz::Aenderung &a : neu.unterschiede(alt))
      if (!gleichwertig(a.alt, a.neu))
        anders = true;
    if (!anders)
      continue;
    // Without the right nothing is written, and the save still counts as done.
    if (!schreibrecht())
      return true;
    if (!d->Unterthemen.aendern(neu, &alt)) {
      // After a conflict the row shows what another workstation stored beside the user's other
      // entries; what was typed while the server was gone stays, and the rows already written
      // are not written again.
      if (d->Unterthemen.letztesErgebnis() == TSchreibergebnis::Konflikt) {
        TDatensatz gespeichert = alt;
        if (Konfliktaufloesen(d->Unterthemen, neu, gespeichert, nullptr, this)) {
          // The stored values become the base of the next comparison, while the row shows the
          // merged entries; false stops the caller so the user sees them.
          m_unterthemen[i] = gespeichert;
          QSignalBlocker sperre(Unterthemengrid);
          Unterthemazeigen(i, neu);
          return false;
        }
      } else if (d->Unterthemen.letztesErgebnis() == TSchreibergebnis::Geloescht) {
        // Nothing of that row is left to save: told once, the other rows are saved on.
        if (!std::exchange(weg, true))
          Meldungen::fehler(d->Unterthemen.meldung(), this);
        continue;
      } else {
        Meldungen::fehler(d->Unterthemen.meldung(), this);
      }
      // eingabenBehalten decides whether the typed rows stay or are read again from the server.
      if (!d->Unterthemen.eingabenBehalten())
        Unterthemenladen();
      return false;
    }
    m_unterthemen[i] = neu;
    geschrieben = true;
  }
  // Read again after any write or vanished row, so the title order and version stamps are current.
  if (geschrieben || weg)
    Unterthemenladen();
  return true;
}

// Saves the typed rows first, then inserts a sub-topic of the loaded topic, shown by default.
// After a failure the grid is still read again unless eingabenBehalten keeps the entries.
void TThemenliste::Unterthemahinzufuegen() {
  TDatenbank *d = Datenbank();
  if (!d || oldzaehler <= 0 || !schreibrecht() || !Unterthemenspeichern())
    return;
  TDatensatz u = d->Unterthemen.neuerDatensatz();
  u.setzen(QStringLiteral("thema"), oldzaehler);
  u.setzen(QStringLiteral("ausgeblendet"), 0);
  if (!d->Unterthemen.einfuegen(u).isValid()) {
    // The topic deleted at another workstation is named.
    Meldungen::fehler(d->Unterthemen.meldung(), this);
    if (d->Unterthemen.eingabenBehalten())
      return;
  }
  Unterthemenladen();
  knoepfeAktualisieren();
}

// Deletes the current sub-topic after a question. Its key is taken before the save because the
// save may read the grid again and reorder it; the row is then found again by key, and if it is
// gone nothing is deleted.
void TThemenliste::Unterthemaloeschen() {
  TDatenbank *d = Datenbank();
  int z = Unterthemengrid->currentRow();
  if (!d || z < 0 || z >= m_unterthemen.size() || !schreibrecht())
    return;
  // What was typed in the other rows is kept first: the grid is read again after the delete
  // (and may be sorted anew by that save).
  const int schluessel = m_unterthemen[z].alsInt(QStringLiteral("zaehler"));
  if (!Unterthemenspeichern())
    return;
  z = -1;
  for (int i = 0; i < m_unterthemen.size(); ++i)
    if (m_unterthemen[i].alsInt(QStringLiteral("zaehler")) == schluessel)
      z = i;
  if (z < 0)
    return;
  if (!Meldungen::frage(QStringLiteral("Soll das untergeordnete Thema ") + m_unterthemen[z].alsText(QStringLiteral("titel")) +
                            QStringLiteral(" wirklich gelöscht werden?"),
                        this))
    return;
  // Only the sub-topic as the grid shows it.
  const TLoeschergebnis e = Zeilenloeschen(
      d->Connection, {QStringLiteral("unterthemen"), {TGezeigteZeile{schluessel, m_unterthemen[z].wert(Zeilenstandfeld(QStringLiteral("unterthemen"))), {}}}});
  // The grid and buttons are brought up to date before the result is reported, with singular and
  // plural names and a count of 1.
  Unterthemenladen();
  knoepfeAktualisieren();
  Loeschergebnismelden(e, {QStringLiteral("untergeordnetes Thema"), QStringLiteral("untergeordnete Themen")}, 1, this);
}
