/*
 * Builds two Qt dialogs for configuring data grids, plus a gradient caption panel that titles
 * their sections. TSpaltenwahl edits a live TTMSDBFalkonGrid directly: each widget change is
 * written straight into the grid, and a shared edit flag stops the grid from being written back
 * while the dialog itself fills its widgets. Named views are listed, saved, opened and deleted
 * through one process-wide set of callbacks that must be installed with ansichtsroutinenSetzen
 * before the view section is usable. TFalkonGridSpaltenwahlForm edits a copy of a TGridFelder
 * definition list in a table and writes it back only when OK is pressed and every width parses.
 */
#include "TMSSpaltenwahl.h"

#include "TMSDBFalkonGrid.h"
#include "TMSFalkonGrid.h"
#include "platform/Farben.h"
#include "platform/Knopfzeile.h"
#include "platform/Meldungen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFontDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

// ---------------------------------------------------------------- caption panel

TTMFalkonShader::TTMFalkonShader(const QString &text, QWidget *eltern) : QWidget(eltern), m_text(text) {
  // The caption uses a bold 15-pixel font; with the fixed vertical size policy and the 26-pixel
  // size hint, every caption keeps the same height.
  QFont f = font();
  f.setBold(true);
  f.setPixelSize(15);
  setFont(f);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

// Only the height of 26 matters for layout, since the vertical policy is fixed and the horizontal
// one is Preferred.
QSize TTMFalkonShader::sizeHint() const { return QSize(200, 26); }

// Paints the gradient along the width when horizontal is set, otherwise along the height, then the
// optional image and the caption text on top.
void TTMFalkonShader::paintEvent(QPaintEvent *) {
  QPainter p(this);
  const QColor a = Farben::ausWindows(Startfarbe);
  const QColor b = Farben::ausWindows(Endfarbe);
  // 128 bands, each in the colour interpolated channel by channel.
  const int baender = 128;
  // The bands split laenge by integer division, so for laenge 100 band 0 spans 0 to 0 and is
  // skipped, while band 1 spans 0 to 1; below 128 pixels some bands are dropped, but the colours
  // still run from Startfarbe to Endfarbe.
  const int laenge = horizontal ? width() : height();
  for (int i = 0; i < baender; ++i) {
    const int von = laenge * i / baender;
    const int bis = laenge * (i + 1) / baender;
    if (bis <= von)
      continue;
    // Dividing by baender - 1 makes band 0 exactly the start colour and band 127 exactly the end
    // colour.
    const QColor c(a.red() + (b.red() - a.red()) * i / (baender - 1), a.green() + (b.green() - a.green()) * i / (baender - 1),
                   a.blue() + (b.blue() - a.blue()) * i / (baender - 1));
    p.fillRect(horizontal ? QRect(von, 0, bis - von, height()) : QRect(0, von, width(), bis - von), c);
  }
  int links = LeftTextMargin;
  // An image is drawn only when Images is set and m_imageIndex is a valid index; it is centred
  // vertically, and the text then starts one more margin to its right.
  if (Images && m_imageIndex >= 0 && m_imageIndex < Images->size()) {
    const QPixmap &bild = Images->at(m_imageIndex);
    p.drawPixmap(links, (height() - bild.height()) / 2, bild);
    links += bild.width() + LeftTextMargin;
  }
  p.setPen(Qt::black);
  // The stored horizontal alignment is combined with vertical centring on a single line, inside
  // the space left after the image.
  p.drawText(QRect(links, 0, width() - links, height()), int(ausrichtung) | Qt::AlignVCenter | Qt::TextSingleLine, m_text);
}

// ---------------------------------------------------------------- column chooser

namespace {
// One function-local static holds the view callbacks for every TSpaltenwahl in the process, so
// setting them once affects every dialog opened afterwards.
TAnsichtsroutinen &routinen() {
  static TAnsichtsroutinen r;
  return r;
}

// Both alignment combos of the chooser are filled from this list, and ausrichtungAus and
// ausrichtungSetzen compare against these exact strings.
const QStringList ausrichtungen{QStringLiteral("rechtsbündig"), QStringLiteral("linksbündig"), QStringLiteral("zentriert")};

// Stacks a caption panel over the given content; when kopf is given it receives the panel so the
// caller can change the caption later, as ansichtOeffnen does with ansichtenKopf.
QWidget *abschnitt(const QString &titel, QWidget *inhalt, TTMFalkonShader **kopf = nullptr) {
  auto *w = new QWidget;
  auto *l = new QVBoxLayout(w);
  l->setContentsMargins(0, 0, 0, 0);
  auto *shader = new TTMFalkonShader(titel, w);
  if (kopf)
    *kopf = shader;
  l->addWidget(shader);
  l->addWidget(inhalt);
  return w;
}
}

// Replaces the whole callback set; dialogs that are already open read the new callbacks the next
// time they list, save, open or delete a view.
void TSpaltenwahl::ansichtsroutinenSetzen(const TAnsichtsroutinen &r) { routinen() = r; }
const TAnsichtsroutinen &TSpaltenwahl::ansichtsroutinen() { return routinen(); }

// The dialog edits the grid in place and has no undo: every handler below writes into Grid as soon
// as its widget changes.
TSpaltenwahl::TSpaltenwahl(TTMSDBFalkonGrid *grid, QWidget *formular, const QString &sortierung, QWidget *eltern)
    : QDialog(eltern), Grid(grid), Formular(formular), Sortierung(sortierung) {
  setWindowTitle(QStringLiteral("Spaltenwahl"));
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);

  auto *ueberschrift = new QLabel(QStringLiteral("Einstellungen für das Datengitter"), this);
  QFont gross = ueberschrift->font();
  gross.setPointSize(gross.pointSize() + 4);
  gross.setBold(true);
  ueberschrift->setFont(gross);

  // "sichtbare Spalten"
  auto *spaltenTeil = new QWidget;
  alleEinblenden = new QPushButton(QStringLiteral("alle"), spaltenTeil);
  alleEinblenden->setToolTip(QStringLiteral("alle Spalten einblenden"));
  keineSichtbar = new QPushButton(QStringLiteral("keine"), spaltenTeil);
  keineSichtbar->setToolTip(QStringLiteral("keine Spalten sichtbar"));
  spaltenliste = new QListWidget(spaltenTeil);
  spaltenliste->setMinimumHeight(260);
  nachObenKnopf = new QPushButton(QStringLiteral("⤒"), spaltenTeil);
  nachObenKnopf->setToolTip(QStringLiteral("ganz nach oben"));
  hochKnopf = new QPushButton(QStringLiteral("↑"), spaltenTeil);
  hochKnopf->setToolTip(QStringLiteral("eine Stelle nach oben"));
  runterKnopf = new QPushButton(QStringLiteral("↓"), spaltenTeil);
  runterKnopf->setToolTip(QStringLiteral("eine Stelle nach unten"));
  nachUntenKnopf = new QPushButton(QStringLiteral("⤓"), spaltenTeil);
  nachUntenKnopf->setToolTip(QStringLiteral("ganz nach unten"));
  titelAusrichtung = new QComboBox(spaltenTeil);
  titelAusrichtung->addItems(ausrichtungen);
  titel = new QLineEdit(spaltenTeil);
  datenAusrichtung = new QComboBox(spaltenTeil);
  datenAusrichtung->addItems(ausrichtungen);
  breite = new QLineEdit(spaltenTeil);
  {
    auto *knoepfe = new QVBoxLayout;
    for (QPushButton *b : {nachObenKnopf, hochKnopf, runterKnopf, nachUntenKnopf})
      knoepfe->addWidget(b);
    knoepfe->addStretch();
    auto *ueberschriftGruppe = new QGroupBox(QStringLiteral("Überschrift"), spaltenTeil);
    auto *uf = new QFormLayout(ueberschriftGruppe);
    uf->addRow(QStringLiteral("Ausrichtung:"), titelAusrichtung);
    uf->addRow(QStringLiteral("Titel:"), titel);
    auto *datenGruppe = new QGroupBox(QStringLiteral("Datenfeld"), spaltenTeil);
    auto *df = new QFormLayout(datenGruppe);
    df->addRow(QStringLiteral("Ausrichtung:"), datenAusrichtung);
    df->addRow(QStringLiteral("Breite:"), breite);
    auto *rechts = new QVBoxLayout;
    rechts->addWidget(ueberschriftGruppe);
    rechts->addWidget(datenGruppe);
    rechts->addStretch();
    auto *oben = new QHBoxLayout;
    oben->addWidget(alleEinblenden);
    oben->addWidget(keineSichtbar);
    oben->addStretch();
    auto *mitte = new QHBoxLayout;
    mitte->addWidget(spaltenliste, 1);
    mitte->addLayout(knoepfe);
    mitte->addLayout(rechts, 1);
    auto *l = new QVBoxLayout(spaltenTeil);
    l->addLayout(oben);
    l->addLayout(mitte);
  }

  // "Zeileneinstellungen und Schriftart"
  auto *zeilenTeil = new QWidget;
  zeilenhoehe = new QLineEdit(zeilenTeil);
  zeilenumbruch = new QCheckBox(zeilenTeil);
  zeilenausrichtung = new QComboBox(zeilenTeil);
  zeilenausrichtung->addItems({QStringLiteral("oben"), QStringLiteral("zentriert"), QStringLiteral("unten")});
  schriftartKnopf = new QPushButton(QStringLiteral("Schriftart"), zeilenTeil);
  {
    auto *f = new QFormLayout(zeilenTeil);
    f->addRow(QStringLiteral("Zeilenhöhe:"), zeilenhoehe);
    f->addRow(QStringLiteral("Zeilenumbruch:"), zeilenumbruch);
    zeilenausrichtungLabel = new QLabel(QStringLiteral("Zeilenausrichtung:"), zeilenTeil);
    f->addRow(zeilenausrichtungLabel, zeilenausrichtung);
    f->addRow(QString(), schriftartKnopf);
  }

  // "Druckeinstellungen"
  auto *druckTeil = new QWidget;
  seitenueberschrift = new QLineEdit(druckTeil);
  gitternetz = new QCheckBox(druckTeil);
  graueZeilen = new QCheckBox(druckTeil);
  druckdatum = new QCheckBox(druckTeil);
  {
    auto *f = new QFormLayout(druckTeil);
    f->addRow(QStringLiteral("Seitenüberschrift:"), seitenueberschrift);
    f->addRow(QStringLiteral("Gitternetz:"), gitternetz);
    f->addRow(QStringLiteral("jede 2. Zeile grau:"), graueZeilen);
    f->addRow(QStringLiteral("Druckdatum anzeigen:"), druckdatum);
  }

  // "laden / speichern / löschen"
  auto *ansichtTeil = new QWidget;
  ansichtenliste = new QListWidget(ansichtTeil);
  ansichtenliste->setSortingEnabled(true);
  ansichtenliste->setMaximumHeight(110);
  oeffnenKnopf = new QPushButton(QStringLiteral("öffnen"), ansichtTeil);
  oeffnenKnopf->setToolTip(QStringLiteral("Formulareinstellungen öffnen"));
  loeschenKnopf = new QPushButton(QStringLiteral("löschen"), ansichtTeil);
  loeschenKnopf->setToolTip(QStringLiteral("Formulareinstellungen löschen"));
  speichernKnopf = new QPushButton(QStringLiteral("speichern"), ansichtTeil);
  speichernKnopf->setToolTip(QStringLiteral("Formulareinstellungen speichern"));
  nameLabel = new QLabel(QStringLiteral("Name:"), ansichtTeil);
  nameFeld = new QLineEdit(ansichtTeil);
  alsStandard = new QCheckBox(QStringLiteral("als Standard speichern"), ansichtTeil);
  {
    auto *knoepfe = new QHBoxLayout;
    knoepfe->addWidget(oeffnenKnopf);
    knoepfe->addWidget(loeschenKnopf);
    knoepfe->addWidget(speichernKnopf);
    auto *name = new QHBoxLayout;
    name->addWidget(nameLabel);
    name->addWidget(nameFeld, 1);
    auto *l = new QVBoxLayout(ansichtTeil);
    l->addWidget(ansichtenliste);
    l->addLayout(knoepfe);
    l->addLayout(name);
    l->addWidget(alsStandard);
  }

  auto *links = new QVBoxLayout;
  links->addWidget(abschnitt(QStringLiteral("sichtbare Spalten"), spaltenTeil));
  auto *rechts = new QVBoxLayout;
  rechts->addWidget(abschnitt(QStringLiteral("Zeileneinstellungen und Schriftart"), zeilenTeil));
  rechts->addWidget(abschnitt(QStringLiteral("Druckeinstellungen"), druckTeil));
  rechts->addWidget(abschnitt(QStringLiteral("laden / speichern / löschen"), ansichtTeil, &ansichtenKopf));
  rechts->addStretch();
  auto *inhalt = new QHBoxLayout;
  inhalt->addLayout(links, 3);
  inhalt->addLayout(rechts, 2);
  auto *haupt = new QVBoxLayout(this);
  haupt->addWidget(ueberschrift);
  haupt->addLayout(inhalt);

  // Handlers.
  connect(spaltenliste, &QListWidget::currentRowChanged, this, [this] { spalteGeklickt(); });
  // Ticking or unticking a column makes it current and runs spalteGeklickt, which is where the
  // grid width is actually changed; the edit check ignores check states set while the list is
  // being filled.
  connect(spaltenliste, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
    if (edit)
      return;
    if (spaltenliste->currentItem() != item)
      spaltenliste->setCurrentItem(item);  // runs the click
    else
      spalteGeklickt();
  });
  connect(alleEinblenden, &QPushButton::clicked, this, [this] { alleSichtbar(true); });
  connect(keineSichtbar, &QPushButton::clicked, this, [this] { alleSichtbar(false); });
  connect(nachObenKnopf, &QPushButton::clicked, this, &TSpaltenwahl::nachOben);
  connect(hochKnopf, &QPushButton::clicked, this, &TSpaltenwahl::hoch);
  connect(runterKnopf, &QPushButton::clicked, this, &TSpaltenwahl::runter);
  connect(nachUntenKnopf, &QPushButton::clicked, this, &TSpaltenwahl::nachUnten);
  connect(titel, &QLineEdit::textChanged, this, [this](const QString &t) {
    if (!edit && spaltenliste->currentRow() >= 0)
      Grid->setSpaltentitel(spaltenliste->currentRow(), t);
  });
  connect(titelAusrichtung, &QComboBox::activated, this, [this] {
    if (spaltenliste->currentRow() >= 0)
      Grid->setTitelausrichtung(spaltenliste->currentRow(), ausrichtungAus(titelAusrichtung->currentText()));
  });
  connect(datenAusrichtung, &QComboBox::activated, this, [this] {
    if (spaltenliste->currentRow() >= 0)
      Grid->setSpaltenausrichtung(spaltenliste->currentRow(), ausrichtungAus(datenAusrichtung->currentText()));
  });
  // A valid width is stored both as the width and as the tag, so a later untick and tick of the
  // column restores this value; text that does not parse as an integer is ignored.
  connect(breite, &QLineEdit::textChanged, this, [this](const QString &t) {
    bool ok = false;
    const int w = t.trimmed().toInt(&ok);
    const int c = spaltenliste->currentRow();
    if (edit || !ok || c < 0)
      return;
    Grid->setSpaltenbreite(c, w);
    Grid->setSpaltentag(c, w);
  });
  // Only positive whole numbers reach the grid; an empty field or zero leaves the row height
  // unchanged.
  connect(zeilenhoehe, &QLineEdit::textChanged, this, [this](const QString &t) {
    bool ok = false;
    const int h = t.trimmed().toInt(&ok);
    if (!edit && ok && h > 0)
      Grid->setDefaultRowHeight(h);
  });
  // This handler applies word wrap even while edit is set; it saves and restores edit instead of
  // clearing it, so a fill that is running around it stays guarded.
  connect(zeilenumbruch, &QCheckBox::toggled, this, [this](bool an) {
    Grid->setWordWrap(an);
    const bool alt = edit;
    edit = true;
    if (an) {
      zeilenausrichtung->setCurrentIndex(0);  // "oben"; the grid's own alignment is kept
    } else {
      const Qt::Alignment a = Grid->vertikaleAusrichtung();
      // Top maps to index 0 ("oben"), bottom to 2 ("unten"), and anything else, including VCenter
      // or no vertical flag, to 1 ("zentriert").
      zeilenausrichtung->setCurrentIndex(a & Qt::AlignTop ? 0 : a & Qt::AlignBottom ? 2 : 1);
    }
    edit = alt;
    zeilenausrichtung->setEnabled(!an);
    zeilenausrichtungLabel->setEnabled(!an);
  });
  // The index order matches the combo entries: 0 top, 1 centre, 2 bottom.
  connect(zeilenausrichtung, &QComboBox::activated, this, [this](int i) {
    Grid->setVertikaleAusrichtung(i == 0 ? Qt::AlignTop : i == 2 ? Qt::AlignBottom : Qt::AlignVCenter);
  });
  connect(schriftartKnopf, &QPushButton::clicked, this, [this] {
    bool ok = false;
    // The grid's current font is preset in the dialog, and nothing changes if the dialog is
    // cancelled.
    const QFont f = QFontDialog::getFont(&ok, Grid->font(), this, QStringLiteral("Schriftart"));
    if (ok)
      Grid->setFont(f);
  });
  connect(seitenueberschrift, &QLineEdit::textChanged, this, [this](const QString &t) {
    if (!edit)
      Grid->PrintSettings.TitleText = t;
  });
  connect(gitternetz, &QCheckBox::toggled, this, [this](bool an) {
    if (!edit)
      Grid->PrintGitternetz = an;
  });
  connect(graueZeilen, &QCheckBox::toggled, this, [this](bool an) {
    if (!edit)
      Grid->setDifferentROWColor(an);
  });
  connect(druckdatum, &QCheckBox::toggled, this, [this](bool an) {
    if (!edit)
      Grid->PrintDruckdatum = an;
  });
  // An empty name disables saving; the alsStandard handler below can enable it again regardless of
  // the name.
  connect(nameFeld, &QLineEdit::textChanged, this, [this](const QString &t) { speichernKnopf->setEnabled(!t.isEmpty()); });
  connect(ansichtenliste, &QListWidget::currentItemChanged, this, [this](QListWidgetItem *item) {
    if (!item)
      return;
    oeffnenKnopf->setEnabled(true);
    nameFeld->setText(item->text());
  });
  // Saving as the standard view makes the name, the list and the open and delete buttons
  // irrelevant, so they are disabled; when unticked, open is only re-enabled if a view is
  // selected.
  connect(alsStandard, &QCheckBox::toggled, this, [this](bool an) {
    for (QWidget *w : std::initializer_list<QWidget *>{nameLabel, nameFeld, ansichtenliste, oeffnenKnopf, loeschenKnopf})
      w->setEnabled(!an);
    if (!an)
      oeffnenKnopf->setEnabled(ansichtenliste->currentItem() != nullptr);
    speichernKnopf->setEnabled(true);
  });
  connect(speichernKnopf, &QPushButton::clicked, this, &TSpaltenwahl::ansichtSpeichern);
  connect(oeffnenKnopf, &QPushButton::clicked, this, &TSpaltenwahl::ansichtOeffnen);
  connect(loeschenKnopf, &QPushButton::clicked, this, &TSpaltenwahl::ansichtLoeschen);

  // Opening: fill from the grid.
  edit = true;
  oeffnenKnopf->setEnabled(false);
  speichernKnopf->setEnabled(false);
  spaltenlisteFuellen();
  nameFeld->clear();
  seitenueberschrift->setText(Grid->PrintSettings.TitleText);
  zeilenhoehe->setText(QString::number(Grid->DefaultRowHeight()));
  zeilenumbruch->setChecked(Grid->wordWrap());
  gitternetz->setChecked(Grid->PrintGitternetz);
  graueZeilen->setChecked(Grid->differentROWColor());
  druckdatum->setChecked(Grid->PrintDruckdatum);
  edit = false;
  // Without the saved-view routines there is nothing to list, save or open.
  ansichtTeil->setEnabled(routinen().vollstaendig() && Formular);
  adjustSize();
  // The dialog is fixed at its natural height and at least 900 pixels wide.
  setFixedSize(qMax(900, sizeHint().width()), sizeHint().height());
  aktivieren();
}

// Each time the window is activated, the view list and the column tags are refreshed, in case the
// grid or the stored views changed while the dialog was in the background.
bool TSpaltenwahl::event(QEvent *e) {
  if (e->type() == QEvent::WindowActivate)
    aktivieren();
  return QDialog::event(e);
}

// Rebuilds the list from the grid: a column counts as visible exactly when its width is above
// zero; the selected row is kept if it still exists.
void TSpaltenwahl::spaltenlisteFuellen() {
  const bool alt = edit;
  edit = true;
  const int vorher = spaltenliste->currentRow();
  spaltenliste->clear();
  for (int c = 0; c < Grid->spaltenanzahl(); ++c) {
    const TDBSpalte &s = Grid->spalte(c);
    auto *item = new QListWidgetItem(Grid->spaltentitel(c), spaltenliste);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    // A column with width 0 or a negative width starts unticked.
    item->setCheckState(s.Width > 0 ? Qt::Checked : Qt::Unchecked);
  }
  if (vorher >= 0 && vorher < spaltenliste->count())
    spaltenliste->setCurrentRow(vorher);
  edit = alt;
}

void TSpaltenwahl::ansichtenFuellen() {
  ansichtenliste->clear();
  // The list stays empty when no list callback is set or there is no form.
  if (routinen().auflisten && Formular)
    ansichtenliste->addItems(routinen().auflisten(Formular));
}

void TSpaltenwahl::aktivieren() {
  edit = true;
  ansichtenFuellen();
  // Copies each visible width into the tag so that unticking and re-ticking a column returns it to
  // this width; hidden columns keep the width saved when they were hidden.
  for (int c = 0; c < Grid->spaltenanzahl(); ++c)
    if (Grid->spalte(c).Width > 0)
      Grid->setSpaltentag(c, Grid->spalte(c).Width);
  const Qt::Alignment a = Grid->vertikaleAusrichtung();
  // While word wrap is on, the alignment combo keeps showing "oben" and is not synced from the
  // grid.
  if (!Grid->wordWrap())
    zeilenausrichtung->setCurrentIndex(a & Qt::AlignTop ? 0 : a & Qt::AlignBottom ? 2 : 1);
  edit = false;
  // Selecting row 0 after edit is cleared lets the click handler fill the detail fields for it.
  if (spaltenliste->currentRow() < 0 && spaltenliste->count() > 0)
    spaltenliste->setCurrentRow(0);  // runs the click
}

// Any text other than the right and centre entries, including "linksbündig", yields left
// alignment.
Qt::Alignment TSpaltenwahl::ausrichtungAus(const QString &text) {
  if (text == QStringLiteral("rechtsbündig"))
    return Qt::AlignRight;
  if (text == QLatin1String("zentriert"))
    return Qt::AlignHCenter;
  return Qt::AlignLeft;
}

void TSpaltenwahl::ausrichtungSetzen(QComboBox *box, Qt::Alignment a) {
  // A right flag takes priority over a centre flag; alignments with neither flag show as left.
  box->setCurrentText(a & Qt::AlignRight ? QStringLiteral("rechtsbündig")
                      : a & Qt::AlignHCenter ? QStringLiteral("zentriert")
                                             : QStringLiteral("linksbündig"));
}

// Shows the current column's settings and makes its grid width follow its tick: unticking hides a
// visible column, ticking shows it again.
void TSpaltenwahl::spalteGeklickt() {
  const int c = spaltenliste->currentRow();
  if (c < 0 || c >= Grid->spaltenanzahl())
    return;
  edit = true;
  const TDBSpalte &s = Grid->spalte(c);
  ausrichtungSetzen(datenAusrichtung, s.Alignment);
  ausrichtungSetzen(titelAusrichtung, s.HeaderAlignment);
  titel->setText(Grid->spaltentitel(c));
  const bool sichtbar = spaltenliste->item(c)->checkState() == Qt::Checked;
  // Hiding saves the width in the tag before setting it to 0; for example, width 80 becomes tag 80
  // and width 0, and ticking again sets width 80.
  if (!sichtbar && s.Width > 0) {
    Grid->setSpaltentag(c, s.Width);
    Grid->setSpaltenbreite(c, 0);
  } else if (sichtbar && s.Width >= 0) {
    Grid->setSpaltenbreite(c, s.tag > 0 ? s.tag : 64);
  }
  // The width is read back from the grid after the change, so the field shows the width that was
  // really applied.
  breite->setText(QString::number(Grid->spalte(c).Width));
  edit = false;
}

// Applies the same hide and show rule as spalteGeklickt to every row; edit stays set throughout,
// so the item check changes do not trigger the click handler per row.
void TSpaltenwahl::alleSichtbar(bool sichtbar) {
  edit = true;
  for (int c = 0; c < spaltenliste->count(); ++c) {
    spaltenliste->item(c)->setCheckState(sichtbar ? Qt::Checked : Qt::Unchecked);
    const TDBSpalte &s = Grid->spalte(c);
    if (!sichtbar && s.Width > 0) {
      Grid->setSpaltentag(c, s.Width);
      Grid->setSpaltenbreite(c, 0);
    } else if (sichtbar && s.Width >= 0) {
      Grid->setSpaltenbreite(c, s.tag > 0 ? s.tag : 64);
    }
  }
  edit = false;
  if (spaltenliste->currentRow() >= 0)
    breite->setText(QString::number(Grid->spalte(spaltenliste->currentRow()).Width));
}

// Moves one row of the list and the matching grid column together, ignoring out-of-range indices
// and moves onto the same place.
void TSpaltenwahl::bewegen(int von, int nach) {
  if (von < 0 || nach < 0 || von >= spaltenliste->count() || nach >= spaltenliste->count() || von == nach)
    return;
  {
    // List and grid must not be read while only one of them has moved.
    const QSignalBlocker sperre(spaltenliste);
    QListWidgetItem *item = spaltenliste->takeItem(von);
    spaltenliste->insertItem(nach, item);
    Grid->spalteVerschieben(von, nach);
    spaltenliste->setCurrentRow(nach);
  }
  // Runs once both sides agree, so the detail fields show the moved column at its new index.
  spalteGeklickt();
}

// With no current row, currentRow is -1 and bewegen ignores the move.
void TSpaltenwahl::nachOben() { bewegen(spaltenliste->currentRow(), 0); }
void TSpaltenwahl::hoch() {
  const int c = spaltenliste->currentRow();
  if (c > 0)
    bewegen(c, c - 1);
}
void TSpaltenwahl::runter() {
  const int c = spaltenliste->currentRow();
  if (c >= 0 && c < spaltenliste->count() - 1)
    bewegen(c, c + 1);
}
void TSpaltenwahl::nachUnten() { bewegen(spaltenliste->currentRow(), spaltenliste->count() - 1); }

void TSpaltenwahl::ansichtSpeichern() {
  const QString name = nameFeld->text();
  // The name "default" is refused, and nothing happens when there is no save callback or no form.
  if (name == QLatin1String("default") || !routinen().speichern || !Formular)
    return;
  // The sort order passed to the constructor is stored with the view; the list is reloaded
  // afterwards so the new name appears.
  routinen().speichern(Formular, Sortierung, name, alsStandard->isChecked());
  ansichtenFuellen();
}

// Loads the selected view into the grid through the callback, then refills every widget from the
// grid with edit set, so the refill does not write anything back.
void TSpaltenwahl::ansichtOeffnen() {
  QListWidgetItem *item = ansichtenliste->currentItem();
  if (!item || !routinen().laden || !Formular)
    return;
  const QString eintrag = item->text();
  routinen().laden(Formular, Sortierung, eintrag);
  edit = true;
  nameFeld->setText(eintrag);
  seitenueberschrift->setText(Grid->PrintSettings.TitleText);
  zeilenhoehe->setText(QString::number(Grid->DefaultRowHeight()));
  zeilenumbruch->setChecked(Grid->wordWrap());
  gitternetz->setChecked(Grid->PrintGitternetz);
  graueZeilen->setChecked(Grid->differentROWColor());
  spaltenlisteFuellen();
  const Qt::Alignment a = Grid->vertikaleAusrichtung();
  zeilenausrichtung->setCurrentIndex(a & Qt::AlignTop ? 0 : a & Qt::AlignBottom ? 2 : 1);
  // The section caption names the view that was loaded last.
  ansichtenKopf->setText(QStringLiteral("laden / speichern / löschen aktuell: ") + eintrag);
  edit = false;
}

// With nothing selected, the first entry is deleted; deleting always closes the dialog.
void TSpaltenwahl::ansichtLoeschen() {
  if (ansichtenliste->count() == 0 || !routinen().loeschen || !Formular)
    return;
  if (!ansichtenliste->currentItem())
    ansichtenliste->setCurrentRow(0);
  const QString eintrag = ansichtenliste->currentItem()->text();
  // The "(default)" entry is deleted by passing an empty name; the notice asks for a restart
  // before the settings are reset.
  if (eintrag == QLatin1String("(default)")) {
    defaultabspeichern = false;
    Meldungen::hinweis(QStringLiteral("Bitte beenden Sie die Anwendung und starten diese dann erneut.\r"
                                      "Die Formulareinstellungen sind dann zurückgesetzt."),
                       this);
    routinen().loeschen(Formular, QString());
  } else {
    routinen().loeschen(Formular, eintrag);
  }
  close();
}

// ---------------------------------------------------------------- chooser over column definitions

namespace {
// Draws one of three 24 by 32 markers; placed one per row, they join into a continuous line from
// the first row to the last.
QPixmap platzbild(int art) {
  // 0 first row, 1 middle rows, 2 last row: a line with a dot marks the place in the list.
  QPixmap bild(24, 32);
  bild.fill(Qt::transparent);
  QPainter p(&bild);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(0x3E, 0x9E, 0xFF), 3));
  p.drawLine(12, art == 0 ? 16 : 0, 12, art == 2 ? 16 : 32);
  p.setBrush(QColor(0x3E, 0x9E, 0xFF));
  p.drawEllipse(QPointF(12, 16), 5, 5);
  return bild;
}

// Alignments and filter conditions are stored as these display texts, since the combos read and
// write TGridFeld's fields through setCurrentText and currentText.
const QStringList ausrichtungenKurz{QStringLiteral("links"), QStringLiteral("zentriert"), QStringLiteral("rechts")};
const QStringList bedingungen{QStringLiteral("keine Einschränkung"), QStringLiteral("enthält"), QStringLiteral("enthält nicht"),
                              QStringLiteral("ist leer"), QStringLiteral("ist nicht leer")};
}

// m_reihenfolge maps each table row to its index in felder; moves change only the table and this
// map until OK writes them back.
TFalkonGridSpaltenwahlForm::TFalkonGridSpaltenwahlForm(TGridFelder *felder, QWidget *eltern) : QDialog(eltern), m_felder(felder) {
  setWindowTitle(QStringLiteral("vorhandene Spalten"));
  auto *kopf = new QHBoxLayout;
  auto *bild = new QLabel(this);
  bild->setPixmap(platzbild(1));
  auto *ueberschrift = new QLabel(QStringLiteral("Spalten"), this);
  QFont f = ueberschrift->font();
  f.setBold(true);
  f.setPointSize(f.pointSize() + 4);
  ueberschrift->setFont(f);
  kopf->addWidget(bild);
  kopf->addWidget(ueberschrift, 1);
  auto *hinweis = new QLabel(QStringLiteral("Die Spaltenbreite von \"-1\" gibt an, dass die Spaltebreite automatisch an die "
                                            "vorhandenen Inhalte angepasst wird."),
                             this);
  hinweis->setWordWrap(true);
  okKnopf = new QPushButton(QStringLiteral("OK"), this);
  abbrechenKnopf = new QPushButton(QStringLiteral("Abbrechen"), this);
  auto *knoepfe = Knopfzeile({okKnopf, abbrechenKnopf});
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(kopf);
  layout->addWidget(hinweis);

  // Without fields no table is built, and uebernehmen then accepts without changing anything.
  if (m_felder && !m_felder->felder.isEmpty()) {
    tabelle = new QTableWidget(m_felder->felder.size(), 9, this);
    tabelle->setHorizontalHeaderLabels({QString(), QStringLiteral("Spalte"), QStringLiteral("sichtbar"),
                                        QStringLiteral("Überschrift\nText"), QStringLiteral("Überschrift\nAusrichtung"),
                                        QStringLiteral("Datenfeld\nAusrichtung"), QStringLiteral("Datenfeld\nBreite"),
                                        QStringLiteral("Einschränkungen der Liste (Filter)\nBedingung"),
                                        QStringLiteral("Einschränkungen der Liste (Filter)\nWert")});
    tabelle->verticalHeader()->hide();
    tabelle->verticalHeader()->setDefaultSectionSize(38);
    tabelle->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    for (int i = 0; i < m_felder->felder.size(); ++i) {
      m_reihenfolge << i;
      zeileFuellen(i, m_felder->felder.at(i));
    }
    tabelle->setColumnWidth(0, 40);
    tabelle->setColumnWidth(1, 120);
    tabelle->setColumnWidth(2, 80);
    tabelle->setColumnWidth(3, 200);
    // The fixed widths are set again after fitting to contents, so only columns 4 to 8 keep their
    // content-based widths, and the two filter columns get a minimum width.
    tabelle->resizeColumnsToContents();
    tabelle->setColumnWidth(0, 40);
    tabelle->setColumnWidth(1, 120);
    tabelle->setColumnWidth(2, 80);
    tabelle->setColumnWidth(3, 200);
    tabelle->setColumnWidth(7, qMax(140, tabelle->columnWidth(7)));
    tabelle->setColumnWidth(8, qMax(120, tabelle->columnWidth(8)));
    bilderSetzen();
    // The header of "sichtbar" ticks or unticks every row.
    connect(tabelle->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int spalte) {
      if (spalte != 2)
        return;
      // Clicking the "sichtbar" header unticks every row when all are ticked, and otherwise ticks
      // every row.
      bool alle = true;
      for (int r = 0; r < tabelle->rowCount(); ++r)
        alle = alle && tabelle->item(r, 2)->checkState() == Qt::Checked;
      for (int r = 0; r < tabelle->rowCount(); ++r)
        tabelle->item(r, 2)->setCheckState(alle ? Qt::Unchecked : Qt::Checked);
    });
    connect(tabelle, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
      // A row ticked with width "0" gets "-1", which the hint above describes as automatic width,
      // so showing a column never leaves it zero-wide.
      if (item->column() == 2 && item->checkState() == Qt::Checked) {
        QTableWidgetItem *b = tabelle->item(item->row(), 6);
        if (b && b->text().trimmed() == QLatin1String("0"))
          b->setText(QStringLiteral("-1"));
      }
    });
    auto *hoch = new QPushButton(QStringLiteral("↑"), this);
    auto *runter = new QPushButton(QStringLiteral("↓"), this);
    connect(hoch, &QPushButton::clicked, this, [this] {
      const int r = tabelle->currentRow();
      zeileVerschieben(r, r - 1);
    });
    connect(runter, &QPushButton::clicked, this, [this] {
      const int r = tabelle->currentRow();
      zeileVerschieben(r, r + 1);
    });
    auto *mitte = new QHBoxLayout;
    mitte->addWidget(tabelle, 1);
    auto *pfeile = new QVBoxLayout;
    pfeile->addWidget(hoch);
    pfeile->addWidget(runter);
    pfeile->addStretch();
    mitte->addLayout(pfeile);
    layout->addLayout(mitte, 1);
    resize(1100, 500);
  }
  layout->addLayout(knoepfe);
  connect(abbrechenKnopf, &QPushButton::clicked, this, &QDialog::reject);
  connect(okKnopf, &QPushButton::clicked, this, [this] {
    QString fehler;
    if (uebernehmen(&fehler))
      accept();
    else
      Meldungen::fehler(fehler, this);
  });
}

// Builds all nine cells of a row; the ordinary items and the combo widgets are created anew on
// each call, so it also serves to redraw rows after a move.
void TFalkonGridSpaltenwahlForm::zeileFuellen(int zeile, const TGridFeld &f) {
  auto *platz = new QTableWidgetItem;
  platz->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  tabelle->setItem(zeile, 0, platz);
  // The read-only column 1 shows the field title without markup, with carriage returns turned into
  // line breaks.
  auto *spalte = new QTableWidgetItem(markupEntfernen(f.getTitel(false)).replace(QLatin1Char('\r'), QLatin1Char('\n')));
  spalte->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  tabelle->setItem(zeile, 1, spalte);
  auto *sichtbar = new QTableWidgetItem;
  sichtbar->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
  sichtbar->setCheckState(f.sichtbar ? Qt::Checked : Qt::Unchecked);
  tabelle->setItem(zeile, 2, sichtbar);
  // The editable title falls back to the attribute name when the field has no title of its own.
  tabelle->setItem(zeile, 3, new QTableWidgetItem(f.Titel.isEmpty() ? f.Attributname : f.Titel));
  auto liste = [this, zeile](int spalte, const QStringList &eintraege, const QString &wert) {
    auto *box = new QComboBox;
    box->addItems(eintraege);
    box->setCurrentText(wert);
    tabelle->setCellWidget(zeile, spalte, box);
  };
  liste(4, ausrichtungenKurz, f.TitelAusrichtung);
  liste(5, ausrichtungenKurz, f.DatenfeldAusrichtung);
  auto *b = new QTableWidgetItem(QString::number(f.Breite));
  b->setTextAlignment(Qt::AlignCenter);
  tabelle->setItem(zeile, 6, b);
  liste(7, bedingungen, f.Bedingung);
  tabelle->setItem(zeile, 8, new QTableWidgetItem(f.BedingungWert));
}

// Row 0 gets the top marker, the last row the bottom marker and every other row the middle one; a
// single row gets the top marker.
void TFalkonGridSpaltenwahlForm::bilderSetzen() {
  if (!tabelle)
    return;
  const int n = tabelle->rowCount();
  for (int r = 0; r < n; ++r)
    tabelle->item(r, 0)->setIcon(QIcon(platzbild(r == 0 ? 0 : r == n - 1 ? 2 : 1)));
}

// Rebuilds every row rather than only the two affected, because a move to the top or bottom shifts
// all rows in between.
void TFalkonGridSpaltenwahlForm::zeileVerschieben(int von, int nach) {
  if (!tabelle || von < 0 || nach < 0 || von >= tabelle->rowCount() || nach >= tabelle->rowCount() || von == nach)
    return;
  // Read the rows as they are now (edits included), then rebuild both in their new places.
  auto lesen = [this](int r) {
    TGridFeld f = m_felder->felder.at(m_reihenfolge[r]);
    f.sichtbar = tabelle->item(r, 2)->checkState() == Qt::Checked;
    f.Titel = tabelle->item(r, 3)->text();
    f.TitelAusrichtung = qobject_cast<QComboBox *>(tabelle->cellWidget(r, 4))->currentText();
    f.DatenfeldAusrichtung = qobject_cast<QComboBox *>(tabelle->cellWidget(r, 5))->currentText();
    bool ok = false;
    // A width that does not parse keeps the old Breite in the field, but the raw text is returned
    // as well and written back after the rebuild, so the typed value is kept until OK reports it.
    const int w = tabelle->item(r, 6)->text().toInt(&ok);
    if (ok)
      f.Breite = w;
    f.Bedingung = qobject_cast<QComboBox *>(tabelle->cellWidget(r, 7))->currentText();
    f.BedingungWert = tabelle->item(r, 8)->text();
    return std::make_pair(f, tabelle->item(r, 6)->text());
  };
  QList<std::pair<TGridFeld, QString>> zeilen;
  for (int r = 0; r < tabelle->rowCount(); ++r)
    zeilen << lesen(r);
  // The rows and the index map are moved together; for example, moving row 2 to row 1 puts the
  // field behind old row 2 at row 1 in both.
  zeilen.move(von, nach);
  m_reihenfolge.move(von, nach);
  // Shown only; the definitions change on "OK".
  for (int r = 0; r < zeilen.size(); ++r) {
    zeileFuellen(r, zeilen[r].first);
    tabelle->item(r, 6)->setText(zeilen[r].second);
  }
  tabelle->setCurrentCell(nach, 1);
  bilderSetzen();
}

// Works on a copy, so the first width that does not parse returns false with a message and leaves
// the definitions untouched.
bool TFalkonGridSpaltenwahlForm::uebernehmen(QString *fehler) {
  if (!tabelle)
    return true;
  QList<TGridFeld> neu = m_felder->felder;
  for (int r = 0; r < tabelle->rowCount(); ++r) {
    // Each row is written to the field it came from, and the row number becomes that field's
    // Position; for example, if row 0 shows field 2, field 2 gets Position 0.
    TGridFeld &f = neu[m_reihenfolge[r]];
    bool ok = false;
    const int w = tabelle->item(r, 6)->text().trimmed().toInt(&ok);
    if (!ok) {
      if (fehler)
        *fehler = QStringLiteral("\"%1\" ist keine gültige ganze Zahl.").arg(tabelle->item(r, 6)->text());
      return false;
    }
    f.sichtbar = tabelle->item(r, 2)->checkState() == Qt::Checked;
    f.Position = r;
    f.Titel = tabelle->item(r, 3)->text();
    f.TitelAusrichtung = qobject_cast<QComboBox *>(tabelle->cellWidget(r, 4))->currentText();
    f.DatenfeldAusrichtung = qobject_cast<QComboBox *>(tabelle->cellWidget(r, 5))->currentText();
    f.Breite = w;
    f.Bedingung = qobject_cast<QComboBox *>(tabelle->cellWidget(r, 7))->currentText();
    f.BedingungWert = tabelle->item(r, 8)->text();
  }
  // The copy replaces the list in one step, and SortPosition is called on the result.
  m_felder->felder = neu;
  m_felder->SortPosition();
  return true;
}
