/*
 * Handles the status boxes, split parts, date series and clipboard buttons of a tour form, working
 * on the form given to the constructor (f) and its loaded record f.Fuehrung. The constructor
 * builds the split-part grid and its context menu on the form's split page and connects the form's
 * series and clipboard buttons to this object. Splittfuehrungenlesen fills the grid with the other
 * tours that share this tour's gesplittetvon value and keeps each part's row stamp in
 * m_teilstaende, keyed by its counter. Opening and deleting a part both start from the counter
 * held in the grid's hidden first column.
 */
#include "Fuehrungstatus.h"

#include "Fuehrung.h"
#include "Fuehrungguides.h"
#include "Fuehrunggruppe.h"
#include "Fuehrungkopieren.h"
#include "core/Fuehrungsabfragen.h"
#include "Terminserie.h"
#include "components/TMSFalkonGrid.h"
#include "core/Datenbanken.h"
#include "core/DatumundZeittools.h"
#include "core/Konfiguration.h"
#include "core/Tools.h"
#include "core/Zeilenstand.h"
#include "platform/Zeilenhalter.h"
#include "platform/Meldungen.h"
#include "platform/Uhr.h"
#include "platform/Verbindung.h"
#include "Fuehrungloeschen.h"
#include "platform/Fensterlauf.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

// The object is parented to the form, so it is destroyed along with the form.
TFuehrungStatus::TFuehrungStatus(TFuehrungen &form) : QObject(&form), f(form) {
  Grid2 = new TTMSFalkonGrid(f.Splittseite);
  Grid2->setObjectName(QStringLiteral("Grid2"));
  Grid2->setSelectionBehavior(QAbstractItemView::SelectRows);
  Grid2->setSelectionMode(QAbstractItemView::SingleSelection);
  Grid2->setContextMenuPolicy(Qt::CustomContextMenu);
  auto *l = new QVBoxLayout(f.Splittseite);
  l->setContentsMargins(2, 2, 2, 2);
  l->addWidget(Grid2);

  Splittmenue = new QMenu(Grid2);
  Splittmenue->setObjectName(QStringLiteral("Splittmenue"));
  QAction *oeffnen = Splittmenue->addAction(QStringLiteral("öffnen"));
  QAction *loeschen = Splittmenue->addAction(QStringLiteral("löschen"));
  // Converts the selected view row into a grid row by adding the fixed header rows, because
  // teilInZeile and Cells count those rows. For example, view row 0 with one fixed row gives grid
  // row 1. With no selection it gives -1, which teilInZeile turns into 0, so the menu actions do
  // nothing.
  auto gewaehlt = [this] { return Grid2->currentIndex().isValid() ? Grid2->currentIndex().row() + Grid2->FixedRows() : -1; };
  connect(oeffnen, &QAction::triggered, this, [this, gewaehlt] { Splittfuehrungoeffnen(gewaehlt()); });
  connect(loeschen, &QAction::triggered, this, [this, gewaehlt] { Splittfuehrungloeschen(gewaehlt()); });
  connect(Grid2, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &i) { Splittfuehrungoeffnen(i.row() + Grid2->FixedRows()); });
  connect(Grid2, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
    const QModelIndex i = Grid2->indexAt(p);
    // The menu appears only over rows that carry a part counter. The empty placeholder row that is
    // kept when there are no parts has nothing in column 0, so it yields 0 and gets no menu.
    if (!i.isValid() || teilInZeile(i.row() + Grid2->FixedRows()) <= 0)
      return;
    Grid2->selectRow(i.row());
    Grid2->setCurrentIndex(i);
    // Index 1 is the delete action, the second one added. It follows the write permission, while
    // opening a part stays available to everyone.
    Splittmenue->actions().at(1)->setEnabled(Konfig.benutzerfuehrungenschreiben);
    Splittmenue->popup(Grid2->viewport()->mapToGlobal(p));
  });

  connect(f.ToolButton17, &QToolButton::clicked, this, &TFuehrungStatus::Serieeintragen);
  connect(f.cutbutton, &QToolButton::clicked, this, [this] { Zwischenablage(TZwischenablage::Ausschneiden); });
  connect(f.copybutton, &QToolButton::clicked, this, [this] { Zwischenablage(TZwischenablage::Kopieren); });
  connect(f.pastebutton, &QToolButton::clicked, this, [this] { Zwischenablage(TZwischenablage::Einfuegen); });
}

// Handles a change to one of five status columns, compared case-insensitively, and returns true.
// Any other column name returns false so the caller can handle it.
bool TFuehrungStatus::Statusgeaendert(const QString &spalte) {
  const QString s = spalte.toLower();
  if (s == QLatin1String("bestaetigt")) {
    f.Datengeaendert = true;
    // Confirming a tour clears its reservation deadline and redisplays that field. Removing the
    // confirmation leaves the deadline as it is.
    if (f.Fuehrung.alsBool(QStringLiteral("bestaetigt"))) {
      f.Fuehrung.setzenNull(QStringLiteral("reserviertbis"));
      f.Fuehrungsfelder->anzeigen(QStringLiteral("reserviertbis"));
    }
    return true;
  }
  if (s == QLatin1String("bezahlt") || s == QLatin1String("nichterschienen")) {
    f.Zahlungsdatumfreigeben();
    f.Datengeaendert = true;
    return true;
  }
  if (s == QLatin1String("storno")) {
    // Unticking storno just returns, without marking the form as changed.
    if (!f.Fuehrung.alsBool(QStringLiteral("storno")))
      return true;
    // The cancellation is stored with the placeholder guide at once: a time the form refuses
    // keeps the tour as it is.
    const bool ja = f.Zeitenpruefen() &&
                    (!Konfig.warnungenbeimloeschenanzeigen || Meldungen::frage(QStringLiteral("Soll dieses Angebot wirklich storniert werden?"), &f));
    if (ja) {
      f.Datengeaendert = true;
      f.Fuehrung.setzen(QStringLiteral("storno"), true);
      // The placeholder guide number comes from configuration after trimming, so " 12 " gives 12.
      // An empty or non-numeric setting gives 0, and then guidenr is cleared instead.
      const int platzhalter = Konfig.nichtgebuchterGuide.trimmed().toInt();
      if (platzhalter > 0)
        f.Fuehrung.setzen(QStringLiteral("guidenr"), platzhalter);
      else
        f.Fuehrung.setzenNull(QStringLiteral("guidenr"));
      f.Guides->Gebuchterguideanzeigen();
      f.Guides->Guidesanzeigen();
    } else {
      // When the user refuses, the record's storno value is reset and the box redrawn, so the form
      // shows it unticked again.
      f.Fuehrung.setzen(QStringLiteral("storno"), false);
      f.Fuehrungsfelder->anzeigen(QStringLiteral("storno"));
    }
    return true;
  }
  if (s == QLatin1String("absage")) {
    if (!f.Fuehrung.alsBool(QStringLiteral("absage")))
      return true;
    // Unlike storno, an absage needs no time check and leaves the guide unchanged.
    const bool ja = !Konfig.warnungenbeimloeschenanzeigen || Meldungen::frage(QStringLiteral("Soll dieses Angebot wirklich abgesagt werden?"), &f);
    if (ja) {
      f.Datengeaendert = true;
    } else {
      f.Fuehrung.setzen(QStringLiteral("absage"), false);
      f.Fuehrungsfelder->anzeigen(QStringLiteral("absage"));
    }
    return true;
  }
  return false;
}

// --- Split tours ----------------------------------------------------------------------------------

void TFuehrungStatus::Splittfuehrungenanzeigen() {
  // The part the page stands on stays current through the read.
  Zeilebehalten(Grid2, 0, Qt::DisplayRole, [this] { Splittfuehrungenlesen(); });
}

// The split tab is shown only when gesplittetvon is at least 1. Before that check, the grid is
// always reset to a header row plus one empty row, and the old stamps are dropped.
void TFuehrungStatus::Splittfuehrungenlesen() {
  const int gruppe = f.Fuehrung.alsInt(QStringLiteral("gesplittetvon"));
  const int seite = f.AdvOfficePager1->indexOf(f.Splittseite);
  f.AdvOfficePager1->setTabVisible(seite, gruppe >= 1);
  Grid2->Clear();
  Grid2->setColCount(7);
  Grid2->setFixedRows(1);
  Grid2->setRowCount(2);
  m_teilstaende.clear();
  const QStringList titel{QStringLiteral("Zaehler"), QStringLiteral("Nr."), QStringLiteral("Datum"), QStringLiteral("Thema"),
                          QStringLiteral("#"), QStringLiteral("Herk."), QStringLiteral("Guide(s)")};
  for (int c = 0; c < 7; ++c)
    Grid2->setCells(c, 0, titel[c]);
  // For a tour that is not split, the grid keeps only its headers with the counter column hidden.
  if (gruppe < 1) {
    Grid2->setColWidths(0, 0);
    return;
  }
  TVerbindung &v = f.verbindung();
  // Reads every other tour in the same split group, excluding this one, ordered by counter. The
  // query also fetches the row-stamp column that the delete compares against later.
  const QList<TDatensatz> teile =
      v.zeilen(QStringLiteral("SELECT fuehrungen.zaehler, fuehrungen.von, fuehrungen.teilnehmerzahl, fuehrungen.herkunft, fuehrungen.guidenr, "
                              "t.fuehrungsplanungstitel, ") +
                   Zeilenstandspalte(TStandtabelle::Fuehrungen) +
                   QStringLiteral(" FROM fuehrungen LEFT JOIN themen t ON t.zaehler = fuehrungen.themennr "
                                  "WHERE fuehrungen.gesplittetvon = ? AND fuehrungen.zaehler <> ? ORDER BY fuehrungen.zaehler"),
               {gruppe, f.fuehrungsnr()});
  // There is always at least one data row. With no parts the grid has 2 rows; with 3 parts it has
  // 4.
  Grid2->setRowCount(1 + qMax<qsizetype>(1, teile.size()));
  for (int i = 0; i < teile.size(); ++i) {
    const TDatensatz &t = teile[i];
    const int r = i + 1;
    Grid2->setCells(0, r, QString::number(t.alsInt(QStringLiteral("zaehler"))));
    // Each part's stamp is stored under its counter. The next read replaces it, so a delete always
    // uses the stamp from the last display.
    m_teilstaende.insert(t.alsInt(QStringLiteral("zaehler")), t.wert(Zeilenstandfeld(TStandtabelle::Fuehrungen)));
    // The Nr. column shows the row's position, 1 to n, not the tour's counter.
    Grid2->setCells(1, r, QString::number(i + 1));
    Grid2->setCells(2, r, t.alsDatumZeit(QStringLiteral("von")).toString(QStringLiteral("dd.MM., hh:mm")));
    Grid2->setCells(3, r, t.alsText(QStringLiteral("fuehrungsplanungstitel")));
    Grid2->setCells(4, r, t.alsText(QStringLiteral("teilnehmerzahl")));
    Grid2->setCells(5, r, Herkunftnameermitteln(t.alsInt(QStringLiteral("herkunft"))));
    Grid2->setCells(6, r, Fuehrungsguidesermitteln(v, t, false));
  }
  for (int c = 1; c < 7; ++c)
    Grid2->AutoSizeColumn(c);
  // Column 0 has zero width, so it is hidden, but teilInZeile still reads the counter from it.
  Grid2->setColWidths(0, 0);
}

// Returns the part counter for a grid row, counting header rows. It returns 0 for a header row,
// for a row out of range such as -1, and for a cell that is not a number, such as the empty
// placeholder row.
int TFuehrungStatus::teilInZeile(int zeile) const {
  if (zeile < Grid2->FixedRows() || zeile >= Grid2->RowCount())
    return 0;
  bool ok = false;
  const int teil = Grid2->Cells(0, zeile).toInt(&ok);
  return ok ? teil : 0;
}

void TFuehrungStatus::Splittfuehrungoeffnen(int zeile) {
  const int teil = teilInZeile(zeile);
  if (teil <= 0)
    return;
  // What this form holds goes to the database first, so the part's form sees it.
  if (!f.Vorabspeichern())
    return;
  {
    // The part's form is a local in its own block, with this form as parent. It is shown only if
    // it loaded, and it is destroyed when the block ends, before this tour is reloaded.
    TFuehrungen zweite(teil, &f);
    if (zweite.geladen())
      Fensterausfuehren(zweite);
  }
  // The part's form may have changed this tour too (split propagation).
  if (f.Fuehrungneuladen())
    f.close();
}

void TFuehrungStatus::Splittfuehrungloeschen(int zeile) {
  const int teil = teilInZeile(zeile);
  // Deleting needs a real part, write permission, and times that this form accepts.
  if (teil <= 0 || !Konfig.benutzerfuehrungenschreiben || !f.Zeitenpruefen())
    return;
  if (!Meldungen::frage(QStringLiteral("Soll das gewählte Angebot am ") + Grid2->Cells(2, zeile) + QStringLiteral(" wirklich gelöscht werden?"), &f))
    return;
  // The one delete of a tour: its room booking and the rows that exist only for it go with it,
  // only while the part is as the page shows it.
  QString grund;
  // Passes the part's stamp from the last read. The result and reason are used only for the
  // message.
  const TSchreibergebnis e = Fuehrungloeschen(f.verbindung(), teil, m_teilstaende.value(teil), &grund);
  // The message comes over the parts as they are now.
  Splittfuehrungenanzeigen();
  // An empty message means there is nothing to tell the user.
  if (const QString meldung = Fuehrungloeschenmeldung(e, grund); !meldung.isEmpty())
    Meldungen::hinweis(meldung, &f);
}

// --- Date series ----------------------------------------------------------------------------------

void TFuehrungStatus::Serieeintragen() {
  // Sets the button's checked state to whether a series is stored ("sab" not null). The click
  // toggles the button, so this keeps it showing the stored state whichever way the method ends.
  f.ToolButton17->setChecked(!f.Fuehrung.istNull(QStringLiteral("sab")));
  // The copies are made of the tour as stored.
  if (!Konfig.benutzerfuehrungenschreiben || !f.Vorabspeichern())
    return;
  TTerminserie dialog(&f);
  dialog.Fuehrungszeitensetzen(f.Fuehrung.alsDatumZeit(QStringLiteral("von")), f.Fuehrung.alsDatumZeit(QStringLiteral("bis")));
  // For an existing series, the dialog only displays it and entering is disabled. Otherwise the
  // range defaults to the current month.
  if (!f.Fuehrung.istNull(QStringLiteral("sab"))) {
    dialog.serieAnzeigen(f.Fuehrung);
    dialog.EintragenButton->setEnabled(false);
  } else {
    dialog.Dateedit1->setDate(Monatsanfangermitteln(Uhr::heute()));
    dialog.Dateedit2->setDate(Monatsendeermitteln(Uhr::heute()));
    dialog.EintragenButton->setEnabled(true);
  }
  Fensterausfuehren(dialog);
  // abbruch means the dialog was cancelled, and nothing is written.
  if (dialog.abbruch)
    return;
  // The series settings are stored on this tour and saved before the question below. They
  // therefore remain even if the user then declines to create the copies.
  dialog.serieUebernehmen(f.Fuehrung);
  if (!f.Fuehrungspeichern())
    return;
  f.ToolButton17->setChecked(true);
  const QList<QDate> tage = dialog.tage();
  // The count shown comes from the dialog's dates; with 4 dates the question asks about "4x".
  if (!Meldungen::frage(QStringLiteral("Soll dieses Angebot wirklich ") + QString::number(tage.size()) + QStringLiteral("x eingetragen werden?"), &f))
    return;
  f.Datengeaendert = true;
  // One copy per date, with a copy of the main room booking each; all or nothing.
  Fuehrungserieeintragen(f.verbindung(), f.fuehrungsnr(), dialog.Termine(), FuehrungsvorgabenausKonfig(f.verbindung()));
}

// --- Clipboard ------------------------------------------------------------------------------------

void TFuehrungStatus::Zwischenablage(TZwischenablage aktion) {
  // The group part supplies its own fields for this list. Only the first field that has the focus,
  // or contains the focused widget, is acted on. If no field qualifies, nothing happens.
  QList<QWidget *> felder{f.Teilnehmeredit};
  felder << f.Gruppenteil->Zwischenablagefelder();
  felder << f.Gruppenbeschreibungedit << f.Ansprechpartneredit << f.Bemerkungenmemo;
  QWidget *fokus = QApplication::focusWidget();
  for (QWidget *w : felder) {
    if (!w || !(w == fokus || (fokus && w->isAncestorOf(fokus))))
      continue;
    QLineEdit *e = qobject_cast<QLineEdit *>(w);
    // For a combo box, its line edit is used. A non-editable combo has none, so e stays null and
    // no text action is taken.
    if (auto *c = qobject_cast<QComboBox *>(w))
      e = c->lineEdit();
    if (e) {
      if (aktion == TZwischenablage::Ausschneiden)
        e->cut();
      else if (aktion == TZwischenablage::Kopieren)
        e->copy();
      else
        e->paste();
      // Cut and paste change the text as typing does.
      if (aktion != TZwischenablage::Kopieren)
        emit e->textEdited(e->text());
    } else if (auto *m = qobject_cast<QPlainTextEdit *>(w)) {
      // A plain-text memo gets the same three actions, but no textEdited signal is emitted for it.
      if (aktion == TZwischenablage::Ausschneiden)
        m->cut();
      else if (aktion == TZwischenablage::Kopieren)
        m->copy();
      else
        m->paste();
    }
    // Stops after the first matching field, even if that field is neither a line edit nor a memo.
    return;
  }
}
