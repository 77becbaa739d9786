/*
 * A dialog that lists the guides who have an e-mail address in a table with a tick column and
 * offers the options of a guide request. Guide rows can be filtered by retired or absent state,
 * origin, language and topic. The caller sets sprache, thema, themennr and the two mode flags
 * before showing, because showEvent applies them and builds the list. Every filter change calls
 * Guidelisteaufbauen, which refills the table through Guidezeilenlesen while keeping the current
 * guide. After the dialog closes, the caller reads abbruch and gewaehlteGuides. Key presses on the
 * grid go through eventFilter to tippen, which runs a type-ahead search and shows its text in
 * Panel1, the same label that otherwise holds the row count.
 */
#include "Guideauswahl.h"

#include "Guideanfragen.h"
#include "core/Datenbanken.h"
#include "core/Konfiguration.h"
#include "platform/Knopfzeile.h"
#include "platform/Uhr.h"
#include "platform/Verbindung.h"
#include "platform/Zeilenhalter.h"
#include "tours/Guideverfuegbarkeit.h"
#include "platform/Sanduhr.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Column indices of Grid. The key column is hidden and read back by gewaehlteGuides and
// Zeilebehalten. tippen searches every column from Spaltename through Spaltemail, so the visible
// text columns must stay in this order.
const int Spalteschluessel = 0, Spaltewahl = 1, Spaltename = 2, Spaltesprache = 3, Spalteherkunft = 4, Spaltemail = 5;
}

TGuideauswahl::TGuideauswahl(QWidget *eltern) : QDialog(eltern) {
  setObjectName(QStringLiteral("Guideauswahl"));
  setWindowTitle(QStringLiteral("Guideauswahl"));
  setWindowFlag(Qt::Tool);

  Filter = new QGroupBox(QStringLiteral("Filter"));
  auto *fl = new QGridLayout(Filter);
  auto box = [](const QString &text, const char *name) {
    auto *b = new QCheckBox(text);
    b->setObjectName(QString::fromLatin1(name));
    return b;
  };
  ausgeschieden = box(QStringLiteral("auch ausgeschiedene und nicht aktive Guides"), "ausgeschieden");
  CheckBox1 = box(QStringLiteral("Anfrage ohne Führungennr. senden"), "CheckBox1");
  CheckBox1->setChecked(true);
  CheckBox2 = box(QStringLiteral("Sprache: "), "CheckBox2");
  CheckBox3 = box(QStringLiteral("Thema:"), "CheckBox3");
  CheckBox4 = box(QStringLiteral("Eine Mail senden, dh. alle Empfänger"), "CheckBox4");
  // Ticked here directly because the CheckBox1 handler that couples the two boxes is connected
  // further down and does not run for CheckBox1's initial tick.
  CheckBox4->setChecked(true);
  Label4 = new QLabel(QStringLiteral("in das \"An\"-Feld eintragen; sonst eine \nMail pro Empfänger senden."));
  CheckBox5 = box(QStringLiteral("Herkunft:"), "CheckBox5");
  Herkunftlistbox = new QComboBox;
  Herkunftlistbox->setObjectName(QStringLiteral("Herkunftlistbox"));
  Herkunftlistbox->setEnabled(false);
  Label1 = new QLabel(QStringLiteral("Trennzeichen:"));
  Edit1 = new QLineEdit(QStringLiteral(";"));
  Edit1->setObjectName(QStringLiteral("Edit1"));
  Edit1->setMaximumWidth(40);
  CheckBox6 = box(QStringLiteral("BCC-Feld anstatt AN-Feld nutzen"), "CheckBox6");
  // A mail to several guides always goes as blind copies: no guide sees the others' addresses.
  CheckBox6->setChecked(true);
  CheckBox6->setEnabled(false);
  auto *hinweis = new QLabel(QStringLiteral("Die Führungsnr. dient zur schnelle Zuordnung\nvon Guides zu Führungen."));
  fl->addWidget(ausgeschieden, 0, 0, 1, 2);
  fl->addWidget(CheckBox1, 1, 0, 1, 2);
  fl->addWidget(CheckBox2, 2, 0, 1, 2);
  fl->addWidget(CheckBox3, 3, 0, 1, 2);
  fl->addWidget(CheckBox5, 4, 0);
  fl->addWidget(Herkunftlistbox, 4, 1);
  fl->addWidget(CheckBox4, 0, 2, 1, 2);
  fl->addWidget(Label4, 1, 2, 1, 2);
  fl->addWidget(Label1, 2, 2);
  fl->addWidget(Edit1, 2, 3);
  fl->addWidget(CheckBox6, 3, 2, 1, 2);
  fl->addWidget(hinweis, 4, 2, 1, 2);

  auto *guides = new QGroupBox(QStringLiteral("Guides"));
  auto *gl = new QVBoxLayout(guides);
  Grid = new QTableWidget(0, 6);
  Grid->setObjectName(QStringLiteral("Grid"));
  Grid->setHorizontalHeaderLabels({QStringLiteral("int.Nummer"), QStringLiteral("X"), QStringLiteral("Guide"), QStringLiteral("Sprache"),
                                   QStringLiteral("Herkunft"), QStringLiteral("E-Mail")});
  // The hidden column carries the guide key as text, so rows can be told apart after sorting by
  // name.
  Grid->setColumnHidden(Spalteschluessel, true);
  Grid->verticalHeader()->hide();
  Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Grid->setToolTip(QStringLiteral("Ein Doppelklick über den Auswahlkästchen wählt alle Einträge."));
  Grid->horizontalHeader()->setStretchLastSection(true);
  Grid->setColumnWidth(Spaltewahl, 30);
  Grid->setColumnWidth(Spaltename, 200);
  Grid->setColumnWidth(Spaltesprache, 120);
  // Key presses on the grid reach eventFilter first, so typed letters feed the type-ahead search
  // instead of the table's own handling.
  Grid->installEventFilter(this);
  gl->addWidget(Grid);

  Button1 = new QPushButton(QStringLiteral("Anfrage senden"));
  Button1->setObjectName(QStringLiteral("Button1"));
  Button2 = new QPushButton(QStringLiteral("abbrechen"));
  Button2->setObjectName(QStringLiteral("Button2"));
  auto *knoepfe = Knopfzeile({Button1, Button2});

  Panel0 = new QLabel;
  Panel1 = new QLabel;
  Panel1->setObjectName(QStringLiteral("Panel1"));
  auto *status = new QHBoxLayout;
  status->addWidget(Panel0);
  status->addWidget(Panel1);
  status->addStretch();

  auto *haupt = new QVBoxLayout(this);
  haupt->addWidget(Filter);
  haupt->addWidget(guides, 1);
  haupt->addLayout(knoepfe);
  haupt->addLayout(status);
  resize(760, 560);

  // Origins in name order, the user's own chosen.
  for (const TDatensatz &z : verbindung().zeilen(
           QStringLiteral("SELECT zaehler, herkunft FROM herkunft WHERE herkunft IS NOT NULL AND herkunft <> '' ORDER BY herkunft"))) {
    Herkunftlistbox->addItem(z.alsText(QStringLiteral("herkunft")));
    // Herkunftstrlist grows in step with the combo box, so combo index i matches origin key i.
    Herkunftstrlist << z.alsText(QStringLiteral("zaehler"));
  }
  // findText gives -1 when the configured origin is not in the list, which leaves the combo box
  // with no current item. This runs before the currentIndexChanged connection below, so it does
  // not trigger a rebuild.
  Herkunftlistbox->setCurrentIndex(Herkunftlistbox->findText(Konfig.BenutzerHerkunft, Qt::MatchFixedString));

  connect(ausgeschieden, &QCheckBox::toggled, this, &TGuideauswahl::Guidelisteaufbauen);
  connect(CheckBox2, &QCheckBox::toggled, this, &TGuideauswahl::Guidelisteaufbauen);
  connect(CheckBox3, &QCheckBox::toggled, this, &TGuideauswahl::Guidelisteaufbauen);
  // Changing the origin rebuilds the list even when CheckBox5 is unticked, although the filter
  // then has no effect.
  connect(Herkunftlistbox, &QComboBox::currentIndexChanged, this, &TGuideauswahl::Guidelisteaufbauen);
  connect(CheckBox5, &QCheckBox::toggled, this, [this](bool an) {
    Herkunftlistbox->setEnabled(an);
    Guidelisteaufbauen();
  });
  // One mail to all is only offered without acceptance numbers.
  connect(CheckBox1, &QCheckBox::toggled, this, [this](bool an) {
    CheckBox4->setEnabled(an);
    // Unticking CheckBox1 also unticks CheckBox4, and through the next handler that disables the
    // separator field and its label.
    CheckBox4->setChecked(an);
    Label4->setEnabled(an);
  });
  connect(CheckBox4, &QCheckBox::toggled, this, [this](bool an) {
    Edit1->setEnabled(an);
    Label1->setEnabled(an);
  });
  connect(Button1, &QPushButton::clicked, this, [this] {
    // abbruch starts out true, so a dialog closed in any way other than Button1 reads as cancelled
    // to the caller.
    abbruch = false;
    accept();
  });
  connect(Button2, &QPushButton::clicked, this, [this] {
    abbruch = true;
    reject();
  });
  connect(Grid, &QTableWidget::cellDoubleClicked, this, [this](int, int spalte) {
    // A double click on any cell of the tick column toggles every row at once (see
    // alleUmschalten).
    if (spalte == Spaltewahl)
      alleUmschalten();
  });
  // Choosing one guide: a tick takes the others' away.
  connect(Grid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
    // Only a new tick in the tick column matters here, and only in choose-one mode; unticking
    // never clears the other rows.
    if (!nureinenGuideauswaehlen || item->column() != Spaltewahl || item->checkState() != Qt::Checked)
      return;
    // Blocks the grid's signals so that unticking the other rows does not re-enter this handler
    // once per row.
    const QSignalBlocker sperre(Grid);
    for (int r = 0; r < Grid->rowCount(); ++r)
      if (QTableWidgetItem *andere = Grid->item(r, Spaltewahl); andere && andere != item)
        andere->setCheckState(Qt::Unchecked);
  });
  Timer1 = new QTimer(this);
  // Panel0 shows the status text from Uhr and is refreshed every second for as long as the dialog
  // exists.
  connect(Timer1, &QTimer::timeout, this, [this] { Panel0->setText(Uhr::statustext()); });
  Timer1->start(1000);
}

TVerbindung &TGuideauswahl::verbindung() const { return Datenbank()->Connection; }

// setChecked emits toggled only when the state actually changes, and that path already rebuilds
// the list. The explicit call below makes sure the list is built on every show, even when neither
// box changed.
void TGuideauswahl::showEvent(QShowEvent *ereignis) {
  QDialog::showEvent(ereignis);
  CheckBox2->setText(QStringLiteral("Sprache: ") + sprache);
  CheckBox2->setVisible(!sprache.isEmpty());
  CheckBox2->setChecked(!sprache.isEmpty());
  CheckBox3->setText(QStringLiteral("Thema: ") + thema);
  CheckBox3->setVisible(!thema.isEmpty());
  CheckBox3->setChecked(!thema.isEmpty());
  Guidelisteaufbauen();
  Grid->setFocus();
}

void TGuideauswahl::Guidelisteaufbauen() {
  TSanduhr sanduhr;
  // While rows are filled, the grid's signals are blocked so the choose-one itemChanged handler
  // does not fire for every new tick item.
  const QSignalBlocker sperre(Grid);
  // A filter asks for other rows: the guide the user stood on stays current while it is shown.
  Zeilebehalten(
      Grid, [this](int r) { return Grid->item(r, Spalteschluessel) ? QVariant(Grid->item(r, Spalteschluessel)->text()) : QVariant(); },
      [this] { Guidezeilenlesen(); }, false);
  // Panel1 shows the number of rows until the type-ahead search writes its text there instead.
  Panel1->setText(QString::number(Grid->rowCount()));
  // In choice-only mode the filter box stays hidden and Button1 reads "übernehmen"; this is
  // applied again after every rebuild.
  if (nuralsGuideauswahlnutzen) {
    Filter->hide();
    Button1->setText(QStringLiteral("übernehmen"));
  }
}

void TGuideauswahl::Guidezeilenlesen() {
  // Sorting is turned off while rows are inserted so that rows do not move between setItem calls.
  // The table is sorted once at the end.
  Grid->setSortingEnabled(false);
  Grid->setRowCount(0);
  TVerbindung &v = verbindung();
  // toInt yields 0 when the configured placeholder is not a number, and the check below then skips
  // nobody.
  const int platzhalter = Konfig.nichtgebuchterGuide.toInt();
  // A language or topic filter applies only when the caller gave a value and the user left its box
  // ticked.
  const bool spracheFiltern = !sprache.isEmpty() && CheckBox2->isChecked();
  const bool themaFiltern = !thema.isEmpty() && CheckBox3->isChecked();
  // The origin filter passes the combo box's display text, not the matching key from
  // Herkunftstrlist.
  const QString herkunft = CheckBox5->isChecked() ? Herkunftlistbox->currentText() : QString();
  for (const TDatensatz &g : v.zeilen(QStringLiteral("SELECT zaehler, name, vorname, email, ausgeschieden, nichtanwesend FROM guides "
                                                     "WHERE email IS NOT NULL AND email <> '' ORDER BY name"))) {
    const int guide = g.alsInt(QStringLiteral("zaehler"));
    // Retired or absent guides are left out unless the "ausgeschieden" box is ticked.
    if (!ausgeschieden->isChecked() && (g.alsBool(QStringLiteral("ausgeschieden")) || g.alsBool(QStringLiteral("nichtanwesend"))))
      continue;
    if (guide == platzhalter && platzhalter > 0)
      continue;
    if (CheckBox5->isChecked() && !Guideherkunftpruefen(v, guide, herkunft))
      continue;
    if (spracheFiltern && !Guidesprichtsprache(v, guide, sprache))
      continue;
    if (themaFiltern && !Guidefuehrtthema(v, guide, themennr))
      continue;
    const int r = Grid->rowCount();
    Grid->insertRow(r);
    const QString vorname = g.alsText(QStringLiteral("vorname"));
    // A first name that is empty or a single blank is dropped. For example, "Meier" with "Anna"
    // shows as "Meier, Anna", and with " " it shows as just "Meier".
    const QString name = g.alsText(QStringLiteral("name")) +
                         ((vorname.isEmpty() || vorname == QLatin1String(" ")) ? QString() : QStringLiteral(", ") + vorname);
    Grid->setItem(r, Spalteschluessel, new QTableWidgetItem(QString::number(guide)));
    auto *wahl = new QTableWidgetItem;
    // The tick cell can be checked but has no editable text; every row gets one, which
    // gewaehlteGuides and alleUmschalten rely on.
    wahl->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
    wahl->setCheckState(Qt::Unchecked);
    Grid->setItem(r, Spaltewahl, wahl);
    Grid->setItem(r, Spaltename, new QTableWidgetItem(name));
    // Languages and origins are read per guide, which costs two more queries for each row.
    Grid->setItem(r, Spaltesprache, new QTableWidgetItem(Guidesprachenermitteln(v, guide)));
    Grid->setItem(r, Spalteherkunft, new QTableWidgetItem(Guideherkuenfteermitteln(v, guide)));
    Grid->setItem(r, Spaltemail, new QTableWidgetItem(g.alsText(QStringLiteral("email"))));
  }
  // The sort uses the displayed "name, first name" text, which can differ from the SQL ordering by
  // surname alone.
  Grid->sortItems(Spaltename);
  Grid->resizeColumnToContents(Spalteherkunft);
}

// Reads the tick and key items of every row, which Guidezeilenlesen always creates, and returns
// the keys in the current grid order.
QList<int> TGuideauswahl::gewaehlteGuides() const {
  QList<int> guides;
  for (int r = 0; r < Grid->rowCount(); ++r)
    if (Grid->item(r, Spaltewahl)->checkState() == Qt::Checked)
      guides << Grid->item(r, Spalteschluessel)->text().toInt();
  return guides;
}

void TGuideauswahl::alleUmschalten() {
  if (Grid->rowCount() == 0)
    return;
  // The first row decides the direction. If it is ticked, every row gets unticked; otherwise every
  // row gets ticked, whatever the other rows held.
  const Qt::CheckState neu = Grid->item(0, Spaltewahl)->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked;
  // In choose-one mode the double click can only clear ticks, never tick every row.
  if (nureinenGuideauswaehlen && neu == Qt::Checked)
    return;
  // Signals are blocked so the choose-one handler does not react to each row that changes.
  const QSignalBlocker sperre(Grid);
  for (int r = 0; r < Grid->rowCount(); ++r)
    Grid->item(r, Spaltewahl)->setCheckState(neu);
}

void TGuideauswahl::tippen(const QString &zeichen) {
  if (zeichen == QLatin1String("\r") || zeichen == QLatin1String("\x1b") || zeichen == QLatin1String(" ") ||
      zeichen == QLatin1String("\b")) {
    // Return, Escape, space and backspace each clear the whole search text; backspace does not
    // remove just the last character.
    s.clear();
  } else {
    s += zeichen;
    // Jumps to the first row in grid order where any of name, language, origin or e-mail starts
    // with the typed text, ignoring case. For example, "me" finds "Meier, Anna". When nothing
    // matches, the current row stays where it was.
    for (int r = 0; r < Grid->rowCount(); ++r) {
      bool treffer = false;
      for (int c = Spaltename; c <= Spaltemail && !treffer; ++c)
        treffer = Grid->item(r, c)->text().startsWith(s, Qt::CaseInsensitive);
      if (treffer) {
        Grid->setCurrentCell(r, Spaltename);
        break;
      }
    }
  }
  Panel1->setText(s);
}

bool TGuideauswahl::eventFilter(QObject *objekt, QEvent *ereignis) {
  if (objekt == Grid && ereignis->type() == QEvent::KeyPress) {
    auto *taste = static_cast<QKeyEvent *>(ereignis);
    if (taste->key() == Qt::Key_Space && Grid->currentItem()) {
      // Space ticks the current row as in any list, and clears the search text.
      tippen(QStringLiteral(" "));
      // Returning false lets the table handle the space as well, so the current row's tick still
      // toggles.
      return false;
    }
    if (!taste->text().isEmpty() && taste->text().at(0).isPrint()) {
      tippen(taste->text());
      // Printable characters are consumed, so the table's own keyboard search never sees them.
      return true;
    }
    if (taste->key() == Qt::Key_Backspace || taste->key() == Qt::Key_Escape || taste->key() == Qt::Key_Return) {
      tippen(taste->key() == Qt::Key_Backspace ? QStringLiteral("\b") : QStringLiteral("\r"));
      // Backspace and Return are consumed, so Return does not reach the dialog; Escape is passed
      // on after the search text is cleared.
      return taste->key() != Qt::Key_Escape;
    }
  }
  return QDialog::eventFilter(objekt, ereignis);
}
