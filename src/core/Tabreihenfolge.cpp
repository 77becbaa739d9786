/*
 * Reads a window's field list with required ticks from the configuration file and applies it to
 * the window's controls: as tab order, as coloured required fields, and as a check for empty
 * required fields before saving. The dialog TTabreihenfolge writes that list. It collects the
 * visible data-bound fields of Comp, sorts them, restores the ticks by position and, on saving,
 * rewrites the section with count, names and ticks. All routines walk the children through
 * kinder(), so only direct children and group boxes nested at any depth are searched. The marking
 * colour lives in Konfig.pflichtfeldmarkierungsfarbe; the dialog sets it to -1 when its box is
 * unticked and stores every colour change at once.
 */
#include "Tabreihenfolge.h"

#include "core/Konfiguration.h"
#include "core/Programmordner.h"
#include "platform/Farben.h"
#include "platform/IniFile.h"
#include "platform/Meldungen.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

// Exported so other code can show the same question; Pflichtfelderabfragen appends zusatz to it.
const QString Pflichtfeldmeldung = QStringLiteral("Es wurden nicht alle Pflichtfelder ausgefüllt.\rEingabe abbrechen?");

namespace {
// Key that holds the number of Feld<i> entries in a window's section.
const QString kAnzahl = QStringLiteral("Felderanzahl");

// Entry i, counted from 0, is stored under "Feld<i>" and "Feld<i>_benoetigt".
QString feldSchluessel(int i) { return QStringLiteral("Feld") + QString::number(i); }
QString benoetigtSchluessel(int i) { return feldSchluessel(i) + QStringLiteral("_benoetigt"); }

struct Eintrag {
  QString feld;
  bool benoetigt = false;
};

// The entries of a window's section; empty when nothing is configured.
QList<Eintrag> eintraegeLesen(const QString &fenstername) {
  const TIniFile ini(Konfigurationsdatei());
  const QString sektion = Tabreihenfolgesektion(fenstername);
  // A missing count gives -1, so the loop runs zero times and the list is empty; a count of 0
  // behaves the same.
  const int n = ini.readInteger(sektion, kAnzahl, -1);
  QList<Eintrag> liste;
  for (int i = 0; i < n; ++i)
    liste.append({ini.readString(sektion, feldSchluessel(i)), ini.readBool(sektion, benoetigtSchluessel(i), false)});
  return liste;
}

// The child widgets of a container in their order.
QList<QWidget *> kinder(const QWidget *container) {
  // Direct children only: nested group boxes are reached through the callers' own recursion, and
  // widgets in other containers are never reached.
  return container->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
}

bool istGruppe(const QWidget *w) { return qobject_cast<const QGroupBox *>(w) != nullptr; }

TDatensteuerart art(const QWidget *w) { return Datenbindung(w).art; }

// Only data edits and lookup boxes are coloured and tested.
bool faerbbar(const QWidget *w) {
  const TDatensteuerart a = art(w);
  return a == TDatensteuerart::Edit || a == TDatensteuerart::Lookup;
}

// A control of any type not listed here counts as filled, so it never turns red.
bool leer(const QWidget *w) {
  switch (art(w)) {
  case TDatensteuerart::Edit:
    if (auto *e = qobject_cast<const QLineEdit *>(w))
      return e->text().isEmpty();
    if (auto *s = qobject_cast<const QAbstractSpinBox *>(w))
      return s->text().isEmpty();
    if (auto *p = qobject_cast<const QPlainTextEdit *>(w))
      return p->toPlainText().isEmpty();
    if (auto *t = qobject_cast<const QTextEdit *>(w))
      return t->toPlainText().isEmpty();
    return false;
  case TDatensteuerart::Lookup:
    if (auto *c = qobject_cast<const QComboBox *>(w))
      return c->currentIndex() < 0 || c->currentText().isEmpty();
    return false;
  default: return false;
  }
}

void faerben(QWidget *w, const QColor &farbe) {
  // Both Base and Button are set, so the colour shows whichever of the two roles the widget paints
  // its background with.
  QPalette pal = w->palette();
  pal.setColor(QPalette::Base, farbe);
  pal.setColor(QPalette::Button, farbe);
  w->setPalette(pal);
}

// Field name without the table prefix, as the tab order compares it.
QString schlichterName(const QWidget *w) {
  // Unlike Datenfeldnameermitteln, there is no table prefix and no renaming of the age lookup;
  // Tabreihenfolgesetzen compares the stored names with this.
  const TDatenbindung b = Datenbindung(w);
  switch (b.art) {
  case TDatensteuerart::Edit:
  case TDatensteuerart::Combo: return b.datenfeld;
  case TDatensteuerart::Lookup: return b.listenfeld;
  default: return {};
  }
}

// For each required entry the children are walked in order. Each group box met on the way is
// searched in full by the recursion, and the first direct child bound to the entry's field ends
// the walk for that entry, whether or not it can be coloured.
void markieren(QWidget *container, const QList<Eintrag> &eintraege, const QColor &farbe) {
  for (const Eintrag &e : eintraege) {
    if (!e.benoetigt)
      continue;
    for (QWidget *kind : kinder(container)) {
      if (istGruppe(kind)) {
        markieren(kind, eintraege, farbe);
        continue;
      }
      const QString name = Datenfeldnameermitteln(kind);
      if (!name.isEmpty() && name == e.feld) {
        if (faerbbar(kind))
          faerben(kind, farbe);
        break;
      }
    }
  }
}

// Walks the children the same way as markieren. index ends as the position of the last empty
// required control found, counted among the children of the container that holds it, and a group's
// recursion can overwrite it with a position inside that group. Example: when child 3 is required
// and empty and the start is -1, the answer is 3.
int pruefen(QWidget *container, const QList<Eintrag> &eintraege, int index) {
  for (const Eintrag &e : eintraege) {
    if (!e.benoetigt)
      continue;
    const QList<QWidget *> liste = kinder(container);
    for (int position = 0; position < liste.size(); ++position) {
      QWidget *kind = liste.at(position);
      if (istGruppe(kind)) {
        index = pruefen(kind, eintraege, index);
        continue;
      }
      const QString name = Datenfeldnameermitteln(kind);
      if (name.isEmpty() || name != e.feld)
        continue;
      if (faerbbar(kind) && leer(kind)) {
        faerben(kind, QColor(255, 0, 0));
        index = position;
      }
      break;
    }
  }
  return index;
}

// Visible fields of the window for the setup list, group boxes included.
void felderSammeln(const QWidget *container, QStringList &namen) {
  for (QWidget *kind : kinder(container)) {
    // isVisibleTo the container rather than isVisible, so fields count before the window is on
    // screen; widgets hidden inside the window are left out of the setup list.
    if (!kind->isVisibleTo(const_cast<QWidget *>(container)))
      continue;
    if (istGruppe(kind)) {
      felderSammeln(kind, namen);
      continue;
    }
    const QString name = Datenfeldnameermitteln(kind);
    if (!name.isEmpty())
      namen << name;
  }
}

// The widgets of a page in their current tab order.
QList<QWidget *> tabfolge(QWidget *seite) {
  const QList<QWidget *> eigene = kinder(seite);
  QList<QWidget *> folge;
  QWidget *w = seite->nextInFocusChain();
  // Follows the focus ring from the page until it comes back to the page or all of the page's own
  // children are found; the step limit ends a chain that never returns.
  for (int schritte = 0; w && w != seite && schritte < 100000; ++schritte, w = w->nextInFocusChain()) {
    if (w->parentWidget() == seite && !folge.contains(w))
      folge << w;
    if (folge.size() == eigene.size())
      break;
  }
  // Own children that the chain does not reach go to the end, so folge holds each child exactly
  // once.
  for (QWidget *k : eigene)
    if (!folge.contains(k))
      folge << k;
  return folge;
}
}  // namespace

QString Tabreihenfolgesektion(const QString &fenstername) { return QStringLiteral("TabReihenfolge_") + fenstername; }

QString Datenfeldnameermitteln(const QWidget *control) {
  const TDatenbindung b = Datenbindung(control);
  QString name;
  switch (b.art) {
  case TDatensteuerart::Edit:
  case TDatensteuerart::Combo: name = b.datenfeld; break;
  case TDatensteuerart::Lookup:
    name = b.datenfeld.compare(QLatin1String("FuehrungenAltersstruktur"), Qt::CaseInsensitive) == 0
               ? QStringLiteral("Altersstruktur")
               : b.listenfeld;
    break;
  default: return {};
  }
  if (b.quelle == QLatin1String("Fuehrungen"))
    return QStringLiteral("Angebote.") + name;
  if (b.quelle == QLatin1String("Gruppen"))
    return QStringLiteral("Gruppen.") + name;
  return name;
}

void Tabreihenfolgesetzen(QWidget *seite, const QString &fenstername) {
  if (!seite)
    return;
  const QList<Eintrag> eintraege = eintraegeLesen(fenstername);
  if (eintraege.isEmpty())
    return;
  const QList<QWidget *> eigene = kinder(seite);
  QList<QWidget *> folge = tabfolge(seite);
  // Example: with folge A,B,C and entries C,A, C moves to place 0 (C,A,B), then A moves to place 1
  // (C,A,B).
  for (int i = 0; i < eintraege.size(); ++i) {
    const QString &feld = eintraege.at(i).feld;
    for (QWidget *kind : eigene) {
      const QString name = schlichterName(kind);
      if (!name.isEmpty() && name == feld) {
        // Like a tab position: the control moves to place i, the others close up behind it.
        folge.removeOne(kind);
        // qMin keeps the insert position inside the list when there are more entries than
        // children.
        folge.insert(qMin(i, int(folge.size())), kind);
        break;
      }
    }
  }
  // Qt takes the chain as a ring and leaves "last, first" alone as already in order; a
  // focusable stand-in at the end of the chain keeps every pair in a line.
  auto *ende = new QWidget(seite);
  ende->setFocusPolicy(Qt::TabFocus);
  // Pairs are linked one after another, so each control's tab successor is the next one in folge.
  for (int i = 1; i < folge.size(); ++i)
    QWidget::setTabOrder(folge.at(i - 1), folge.at(i));
  delete ende;
}

void Pflichtfeldermarkieren(QWidget *container, const QString &fenstername) {
  // At 0 or below, nothing is coloured, and colours set earlier stay as they are.
  if (!container || Konfig.pflichtfeldmarkierungsfarbe <= 0)
    return;
  const QList<Eintrag> eintraege = eintraegeLesen(fenstername);
  if (!eintraege.isEmpty())
    markieren(container, eintraege, Farben::ausWindows(Konfig.pflichtfeldmarkierungsfarbe));
}

void Pflichtfeldmarkierungzuruecksetzen(QWidget *container) {
  if (!container)
    return;
  // Every data edit and lookup box turns white, required or not, so a red left by pruefen goes
  // too.
  for (QWidget *kind : kinder(container)) {
    if (istGruppe(kind))
      Pflichtfeldmarkierungzuruecksetzen(kind);
    else if (faerbbar(kind))
      faerben(kind, Qt::white);
  }
}

int Pflichtfelderpruefen(QWidget *container, const QString &fenstername, int index) {
  if (!container)
    return index;
  const QList<Eintrag> eintraege = eintraegeLesen(fenstername);
  return pruefen(container, eintraege, index);
}

TPflichtfeldpruefung Pflichtfelderabfragen(QWidget *container, const QString &fenstername, const QString &zusatz,
                                           QWidget *eltern) {
  // -1 as start: a missing field that is the first child answers 0 and still counts.
  if (Pflichtfelderpruefen(container, fenstername, -1) < 0)
    return TPflichtfeldpruefung::Vollstaendig;
  return Meldungen::frage(Pflichtfeldmeldung + zusatz, eltern) ? TPflichtfeldpruefung::Eingabeabbrechen
                                                                : TPflichtfeldpruefung::Weiterbearbeiten;
}

// A null control gives an invalid colour, which callers can tell apart from white.
QColor Feldfarbe(const QWidget *control) { return control ? control->palette().color(QPalette::Base) : QColor(); }

// --- Dialog ------------------------------------------------------------------------

TTabreihenfolge::TTabreihenfolge(QWidget *eltern) : QDialog(eltern) {
  setObjectName(QStringLiteral("Tabreihenfolge"));
  setWindowTitle(QStringLiteral("Pflichtfelder"));
  // The picker opens at the given start colour; a cancelled dialog gives an invalid colour, which
  // FarbbuttonClick treats as no change.
  Farbwahl = [](const QColor &start, QWidget *eltern) {
    return QColorDialog::getColor(start, eltern, QStringLiteral("Pflichtfeldmarkierungsfarbe"));
  };

  auto *layout = new QVBoxLayout(this);
  GroupBox1 = new QGroupBox(this);
  GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
  auto *gruppe = new QVBoxLayout(GroupBox1);
  auto *hinweis = new QLabel(QStringLiteral("X: Pflichtfelder"), GroupBox1);
  hinweis->setObjectName(QStringLiteral("Label1"));
  gruppe->addWidget(hinweis);

  auto *farbzeile = new QHBoxLayout;
  CheckBox1 = new QCheckBox(QStringLiteral("Pflichfelder anzeigen mit folgender Farbe:"), GroupBox1);
  CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
  Farbbutton = new QToolButton(GroupBox1);
  Farbbutton->setObjectName(QStringLiteral("Farbbutton"));
  Farbbutton->setToolTip(QStringLiteral("Pflichtfeldmarkierungsfarbe ändern"));
  Farbbutton->setIconSize(QSize(32, 14));
  farbzeile->addWidget(CheckBox1);
  farbzeile->addWidget(Farbbutton);
  farbzeile->addStretch();
  gruppe->addLayout(farbzeile);

  CheckListBox1 = new QListWidget(GroupBox1);
  CheckListBox1->setObjectName(QStringLiteral("CheckListBox1"));
  gruppe->addWidget(CheckListBox1);
  layout->addWidget(GroupBox1);

  auto *knoepfe = new QHBoxLayout;
  knoepfe->addStretch();
  speichernbutton = new QPushButton(QStringLiteral("&speichern"), this);
  speichernbutton->setObjectName(QStringLiteral("speichernbutton"));
  abbruchbutton = new QPushButton(QStringLiteral("&Arbbruch"), this);
  abbruchbutton->setObjectName(QStringLiteral("abbruchbutton"));
  knoepfe->addWidget(speichernbutton);
  knoepfe->addWidget(abbruchbutton);
  layout->addLayout(knoepfe);

  // Connected to clicked rather than toggled, so only a user's click runs the handler; aktivieren
  // calls it itself after setChecked.
  connect(CheckBox1, &QCheckBox::clicked, this, [this] { CheckBox1Click(); });
  connect(Farbbutton, &QToolButton::clicked, this, [this] { FarbbuttonClick(); });
  connect(speichernbutton, &QPushButton::clicked, this, [this] { speichernClick(); });
  connect(abbruchbutton, &QPushButton::clicked, this, &QDialog::reject);
  resize(360, 440);
  // Shows the stored colour on the button before the first show.
  farbeAnzeigen();
}

void TTabreihenfolge::showEvent(QShowEvent *ereignis) {
  QDialog::showEvent(ereignis);
  // aktivieren runs on the first show only, so showing the same dialog again keeps the user's
  // ticks.
  if (!m_aktiviert)
    aktivieren();
}

void TTabreihenfolge::aktivieren() {
  m_aktiviert = true;
  if (!Comp) {
    // Without a window to list, the dialog closes through the event loop, after the show that
    // called this has finished.
    QTimer::singleShot(0, this, &QDialog::reject);
    return;
  }
  GroupBox1->setTitle(Fenstername);

  QStringList namen;
  felderSammeln(Comp, namen);
  // Case-insensitive order; names that differ only in letter case are ordered by the
  // case-sensitive comparison, so "Ort" comes before "ort".
  std::stable_sort(namen.begin(), namen.end(), [](const QString &a, const QString &b) {
    const int c = a.compare(b, Qt::CaseInsensitive);
    return c != 0 ? c < 0 : a < b;
  });
  CheckListBox1->clear();
  for (const QString &name : namen) {
    auto *item = new QListWidgetItem(name, CheckListBox1);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
  }

  // A stored colour of 0 or more ticks the box.
  CheckBox1->setChecked(Konfig.pflichtfeldmarkierungsfarbe >= 0);
  // setChecked emits no clicked, so the handler is called directly to set the button state; with
  // the box unticked this stores -1 in the configuration at once.
  CheckBox1Click();

  if (CheckListBox1->count() > 0) {
    // Ticks go by position in the list, as they were saved.
    const QList<Eintrag> eintraege = eintraegeLesen(Fenstername);
    // Tick i goes to list row i, so it matches the saved field only while the window's sorted
    // field list is the same as when it was saved.
    for (int i = 0; i < eintraege.size() && i < CheckListBox1->count(); ++i)
      CheckListBox1->item(i)->setCheckState(eintraege.at(i).benoetigt ? Qt::Checked : Qt::Unchecked);
    CheckListBox1->setCurrentRow(0);
    CheckListBox1->setFocus();
  }
}

void TTabreihenfolge::CheckBox1Click() {
  if (CheckBox1->isChecked()) {
    Farbbutton->setEnabled(true);
  } else {
    Konfig.pflichtfeldmarkierungsfarbe = -1;
    Konfigurationspeichern();
    Farbbutton->setEnabled(false);
  }
  farbeAnzeigen();
}

void TTabreihenfolge::FarbbuttonClick() {
  // When marking is switched off, the picker starts at red.
  const QColor start = Konfig.pflichtfeldmarkierungsfarbe >= 0 ? Farben::ausWindows(Konfig.pflichtfeldmarkierungsfarbe)
                                                               : QColor(Qt::red);
  const QColor neu = Farbwahl ? Farbwahl(start, this) : QColor();
  if (!neu.isValid())
    return;
  // Stored in the configuration's integer form and saved at once, not only when speichern is
  // pressed.
  Konfig.pflichtfeldmarkierungsfarbe = Farben::zuWindows(neu);
  Konfigurationspeichern();
  farbeAnzeigen();
}

void TTabreihenfolge::farbeAnzeigen() {
  QPixmap muster(Farbbutton->iconSize());
  const int farbe = Konfig.pflichtfeldmarkierungsfarbe;
  // Transparent when marking is off, so only the gray frame shows.
  muster.fill(farbe >= 0 ? Farben::ausWindows(farbe) : QColor(Qt::transparent));
  {
    QPainter p(&muster);
    p.setPen(Qt::gray);
    // Adjusted by -1 so that the right and bottom edges of the frame lie inside the pixmap.
    p.drawRect(muster.rect().adjusted(0, 0, -1, -1));
  }
  // The painter's scope ends above, so painting is finished before the pixmap becomes the icon.
  Farbbutton->setIcon(QIcon(muster));
}

void TTabreihenfolge::speichernClick() {
  TIniFile ini(Konfigurationsdatei());
  const QString sektion = Tabreihenfolgesektion(Fenstername);
  const int n = CheckListBox1->count();
  // Count, names and ticks are written in list order, the order in which aktivieren reads the
  // ticks back.
  ini.writeInteger(sektion, kAnzahl, n);
  for (int i = 0; i < n; ++i) {
    ini.writeString(sektion, feldSchluessel(i), CheckListBox1->item(i)->text());
    ini.writeBool(sektion, benoetigtSchluessel(i), CheckListBox1->item(i)->checkState() == Qt::Checked);
  }
  // When the write fails, the dialog stays open with the message, so the user can try again or
  // cancel.
  if (!ini.speichern()) {
    Meldungen::fehler(
        QStringLiteral("Die Einstellungen konnten nicht in der Datei \"%1\" gespeichert werden.").arg(ini.dateiname()));
    return;
  }
  accept();
}
