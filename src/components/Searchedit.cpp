#include "Searchedit.h"

#include "platform/Bedingung.h"
#include "platform/Verbindung.h"

#include <QCursor>
#include <QKeyEvent>
#include <QListWidget>
#include <QSqlQuery>

#include <utility>

TSearchEdit::TSearchEdit(TVerbindung &verbindung, QWidget *eltern) : QLineEdit(eltern), m_verbindung(verbindung) {
  connect(this, &QLineEdit::textChanged, this, &TSearchEdit::textGeaendert);
  // What the user types after a pick is a new leaving to report.
  connect(this, &QLineEdit::textEdited, this, [this] { fVerlassengemeldet = false; });
}

namespace {
// Focus that goes to another window (a dialog the window opens, another program) or to a
// popup leaves the window, not the field: the field is still where the user works.
bool verlaesstFeld(const QFocusEvent *e) {
  return e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::PopupFocusReason;
}
}

bool TSearchEdit::listeSichtbar() const { return FListBox && FListBox->isVisible(); }

int TSearchEdit::getzaehler() const {
  if (!FListBox)
    return 0;
  const int z = FListBox->currentRow();
  if (z < 0 || z >= fzaehlerlist.size() || !FListBox->currentItem() || !FListBox->currentItem()->isSelected())
    return 0;
  return fzaehlerlist[z].toInt();
}

bool TSearchEdit::event(QEvent *ereignis) {
  // Escape for the open list is the list's: no shortcut of the window takes it first.
  if (ereignis->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent *>(ereignis)->key() == Qt::Key_Escape && listeSichtbar()) {
    ereignis->accept();
    return true;
  }
  return QLineEdit::event(ereignis);
}

void TSearchEdit::keyPressEvent(QKeyEvent *ereignis) {
  const int taste = ereignis->key();
  // As in a combo box, Escape closes the open list and nothing else: the text stays and the
  // window, whose Escape would run its close rules, never sees the key.
  if (taste == Qt::Key_Escape && listeSichtbar()) {
    listeVerstecken();
    ereignis->accept();
    return;
  }
  fKeys = true;
  if (taste == Qt::Key_Backspace || taste == Qt::Key_Delete)
    fKeys = false;
  if (taste == Qt::Key_Return || taste == Qt::Key_Enter) {
    if (listeSichtbar() && FListBoxSelection >= 0)
      auswaehlen(FListBoxSelection);
    listeVerstecken();
  }
  if (listeSichtbar() && FListBox->count() > 0) {
    if (taste == Qt::Key_Down) {
      fKeys = false;
      markieren(FListBoxSelection + 1 >= FListBox->count() ? 0 : FListBoxSelection + 1);
    } else if (taste == Qt::Key_Up) {
      fKeys = false;
      markieren(FListBoxSelection <= 0 ? FListBox->count() - 1 : FListBoxSelection - 1);
    }
  }
  if (fKeys) {
    const bool hatteFokus = hasFocus();
    emit tasteGedrueckt(taste, ereignis->modifiers());
    // A key whose handler moved the focus on is used up: the window must not act on it again.
    if (hatteFokus && !hasFocus()) {
      ereignis->accept();
      return;
    }
    QLineEdit::keyPressEvent(ereignis);
  } else if (taste == Qt::Key_Backspace || taste == Qt::Key_Delete) {
    // deleting edits the text but never starts a search and never reaches the window
    QLineEdit::keyPressEvent(ereignis);
  } else {
    ereignis->accept();
  }
}

void TSearchEdit::markieren(int zeile) {
  FListBoxSelection = zeile;
  FListBox->setCurrentRow(zeile);
}

void TSearchEdit::listeAnlegen() {
  if (FListBox)
    return;
  // on the window, so that the list is not clipped by the edit's group box
  FListBox = new QListWidget(window());
  FListBox->setObjectName(QStringLiteral("Suchliste"));
  FListBox->setSelectionMode(QAbstractItemView::SingleSelection);
  FListBox->setFocusPolicy(Qt::NoFocus);
  // As wide as the edit: a long entry ends in "…" and shows whole as its hint, so that no
  // scroll bar takes the room of a row.
  FListBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  FListBox->setTextElideMode(Qt::ElideRight);
  FListBox->hide();
  connect(FListBox, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) { auswaehlen(FListBox->row(item)); });
}

void TSearchEdit::listeVerstecken() {
  if (FListBox)
    FListBox->hide();
}

void TSearchEdit::textGeaendert() {
  if (!fKeys)
    return;
  suchen();
}

void TSearchEdit::suchen() {
  listeAnlegen();
  fzaehlerlist.clear();
  fKeys = false;
  // a single first letter becomes a capital
  if (text().size() == 1) {
    const QChar c = text().at(0);
    if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
      setText(QString(QChar(c.unicode() - 32)));
  }
  listeVerstecken();
  const QString t = text();
  const QString tabelle = Table.toLower();
  if ((tabelle != QLatin1String("gruppen") && tabelle != QLatin1String("gruppen2")) || !m_verbindung.verbunden())
    return;
  if (t.isEmpty() || (Volltext && t.size() <= 2))
    return;

  // Apostrophes and "%" are searched for like any other character.
  const QString muster = Volltext ? QLatin1Char('%') + TBedingung::likeMaskieren(t) + QLatin1Char('%')
                                  : TBedingung::likeMaskieren(t) + QLatin1Char('%');
  QString erste = TBedingung::spaltenname(TableField);
  if (erste.isEmpty())
    erste = QStringLiteral("`name`");
  const QString sql =
      QStringLiteral("SELECT zaehler, %1 AS name, vorname, strasse, ort, plz, institution FROM gruppen "
                     "WHERE (name <> '') AND (name LIKE ? ESCAPE '\\\\') "
                     "UNION ALL "
                     "SELECT zaehler, organisation AS name, vorname, strassedienst AS strasse, ortdienst AS ort, "
                     "plzdienst AS plz, institution FROM gruppen WHERE (organisation LIKE ? ESCAPE '\\\\') "
                     "ORDER BY name, vorname")
          .arg(erste);
  QSqlQuery q = m_verbindung.neueAbfrage();
  if (!m_verbindung.ausfuehren(q, sql, {muster, muster}))
    return;

  FListBoxSelection = -1;
  FListBox->clear();
  while (q.next()) {
    QString eintrag = q.value(1).toString();
    if (!eintrag.isEmpty()) {
      const QString vorname = q.value(2).toString();
      const QString strasse = q.value(3).toString();
      const QString ort = q.value(4).toString();
      const QString plz = q.value(5).toString();
      if (!vorname.isEmpty())
        eintrag += QStringLiteral(", ") + vorname;
      if (!strasse.isEmpty())
        eintrag += QStringLiteral(", ") + strasse;
      if (!plz.isEmpty() && !ort.isEmpty())
        eintrag += QStringLiteral(", ") + plz + QLatin1Char(' ') + ort;
      // NULL counts as no: not an institution
      eintrag += q.value(6).toInt() != 0 ? QStringLiteral(" (dienstl.)") : QStringLiteral(" (privat)");
    }
    fzaehlerlist << q.value(0).toString();
    FListBox->addItem(eintrag);
    FListBox->item(FListBox->count() - 1)->setToolTip(eintrag);
  }
  if (FListBox->count() == 0)
    return;
  FListBox->setFont(font());
  const QPoint links = mapTo(window(), QPoint(0, height()));
  // Up to ten rows, each whole.
  const int zeilen = qMin(FListBox->count(), 10);
  const int hoehe = FListBox->sizeHintForRow(0) * zeilen + 2 * FListBox->frameWidth();
  FListBox->setGeometry(links.x(), links.y(), width(), hoehe);
  FListBox->clearSelection();
  FListBox->setCurrentRow(-1);
  FListBox->raise();
  FListBox->show();
  if (cursorPosition() == 0)
    setCursorPosition(text().size());
}

void TSearchEdit::auswaehlen(int zeile) {
  listeVerstecken();
  if (zeile < 0 || zeile >= fzaehlerlist.size())
    return;
  flistboxclicked = true;
  const QList<TDatensatz> zeilen = m_verbindung.zeilen(
      QStringLiteral("SELECT zaehler, name, organisation, institution FROM gruppen WHERE zaehler = ?"), {fzaehlerlist[zeile]});
  // The pick uses up the key that made it (Enter): it neither searches nor reaches the window,
  // whose lookup the exit below runs.
  fKeys = false;
  if (zeilen.size() == 1) {
    const TDatensatz &z = zeilen.first();
    setText(z.alsInt(QStringLiteral("institution")) != 0 ? z.alsText(QStringLiteral("organisation"))
                                                         : z.alsText(QStringLiteral("name")));
  }
  setFocus();
  // the window's own exit handling looks the name up, once: the focus leaving later without a
  // new entry is the same leaving
  flistboxclicked = false;
  listeVerstecken();
  fVerlassengemeldet = true;
  emit verlassen();
}

bool TSearchEdit::mausUeberListe() const {
  if (!FListBox || !FListBox->isVisible())
    return false;
  const QPoint p = FListBox->parentWidget()->mapFromGlobal(QCursor::pos());
  const QRect r = FListBox->geometry();
  return p.x() > r.left() && p.x() < r.right() && p.y() > r.top() && p.y() < r.bottom();
}

void TSearchEdit::focusOutEvent(QFocusEvent *ereignis) {
  QLineEdit::focusOutEvent(ereignis);
  if (!verlaesstFeld(ereignis)) {
    fFensterverlassen = true;
    return;
  }
  // a click into the list completes as a pick, which raises the exit itself
  if (FListBox && !flistboxclicked && mausUeberListe())
    return;
  flistboxclicked = false;
  listeVerstecken();
  if (std::exchange(fVerlassengemeldet, false))
    return;
  emit verlassen();
}

void TSearchEdit::focusInEvent(QFocusEvent *ereignis) {
  QLineEdit::focusInEvent(ereignis);
  // back from the other window: the field was never left
  if (std::exchange(fFensterverlassen, false) && !verlaesstFeld(ereignis))
    return;
  if (FListBox && mausUeberListe())
    return;
  // entered anew: its leaving is a new one
  fVerlassengemeldet = false;
  emit betreten();
}

void TSearchEdit::mousePressEvent(QMouseEvent *ereignis) {
  listeVerstecken();
  QLineEdit::mousePressEvent(ereignis);
}
