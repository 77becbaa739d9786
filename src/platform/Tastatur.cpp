#include "Tastatur.h"

#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QApplication>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QScopedValueRollback>
#include <QTableView>
#include <QToolButton>

namespace {

// Set while the grid hands a Tab on to the window: that Tab is Qt's own again.
bool g_weiterreichen = false;

// The mark of a grid whose current row fields show.
const char *const kFuehrtFelder = "velmorGitterfuehrtfelder";

// A key that Qt's type-ahead would take in the grid: printable text without Ctrl, Alt or Meta,
// other than a Space that ticks the current cell's check box.
bool tippsuchtaste(const QAbstractItemView *gitter, const QKeyEvent *taste) {
  if (taste->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
    return false;
  const QString text = taste->text();
  if (text.isEmpty())
    return false;
  for (const QChar c : text)
    if (!c.isPrint())
      return false;
  return !(taste->key() == Qt::Key_Space && (gitter->currentIndex().flags() & Qt::ItemIsUserCheckable));
}

// The mark of a window that sees every key first (Tastenvorschau).
const char *const kTastenvorschau = "velmorTastenvorschau";

// A cell the keyboard works on: a check box to tick, or a text the view lets the user edit.
bool bearbeitbar(const QAbstractItemView *gitter, const QModelIndex &zelle) {
  const Qt::ItemFlags f = zelle.flags();
  if (!(f & Qt::ItemIsEnabled))
    return false;
  return (f & Qt::ItemIsUserCheckable) || ((f & Qt::ItemIsEditable) && gitter->editTriggers() != QAbstractItemView::NoEditTriggers);
}

bool nurText(const QModelIndex &zelle) { return !(zelle.flags() & Qt::ItemIsUserCheckable); }

// The rows or columns of a table in the order the user sees them, the hidden ones left out.
QList<int> sichtbar(const QHeaderView *kopf, int anzahl) {
  QList<int> folge;
  for (int v = 0; v < anzahl; ++v) {
    const int logisch = kopf ? kopf->logicalIndex(v) : v;
    if (logisch >= 0 && !(kopf && kopf->isSectionHidden(logisch)))
      folge << logisch;
  }
  return folge;
}

// The next (vor) or previous cell of a table after the current one that the keyboard works on;
// invalid when there is none. Without a current cell, the search starts before the first (after
// the last) one.
QModelIndex naechsteZelle(const QTableView *tabelle, bool vor) {
  const QAbstractItemModel *modell = tabelle->model();
  if (!modell)
    return {};
  const QModelIndex wurzel = tabelle->rootIndex();
  const QList<int> zeilen = sichtbar(tabelle->verticalHeader(), modell->rowCount(wurzel));
  const QList<int> spalten = sichtbar(tabelle->horizontalHeader(), modell->columnCount(wurzel));
  if (zeilen.isEmpty() || spalten.isEmpty())
    return {};
  const qsizetype anzahl = zeilen.size() * spalten.size();
  const QModelIndex jetzt = tabelle->currentIndex();
  qsizetype stelle = vor ? -1 : anzahl;
  if (jetzt.isValid()) {
    const qsizetype z = zeilen.indexOf(jetzt.row());
    const qsizetype s = spalten.indexOf(jetzt.column());
    if (z >= 0 && s >= 0)
      stelle = z * spalten.size() + s;
  }
  for (stelle += vor ? 1 : -1; stelle >= 0 && stelle < anzahl; stelle += vor ? 1 : -1) {
    const QModelIndex zelle = modell->index(zeilen.at(stelle / spalten.size()), spalten.at(stelle % spalten.size()), wurzel);
    if (bearbeitbar(tabelle, zelle))
      return zelle;
  }
  return {};
}

// The editor of a cell of the grid that holds the focus widget (the focus may lie in a part of
// it, as the text of a number field); null when none does.
QWidget *zelleneditor(const QAbstractItemView *gitter) {
  QWidget *w = QApplication::focusWidget();
  while (w && w->parentWidget() != gitter->viewport())
    w = w->parentWidget();
  return w && !w->isWindow() ? w : nullptr;
}

// The grid a widget is, or whose cell editor it lies in.
QAbstractItemView *gitterVon(QWidget *w) {
  for (QWidget *x = w; x && !x->isWindow(); x = x->parentWidget()) {
    if (auto *g = qobject_cast<QAbstractItemView *>(x))
      return g;
    // Only an editor in the cells belongs to the grid, not a widget beside them.
    if (auto *g = qobject_cast<QAbstractItemView *>(x->parentWidget() ? x->parentWidget()->parentWidget() : nullptr);
        g && x->parentWidget() == g->viewport())
      return g;
  }
  return nullptr;
}

// The window's next (previous) control after the grid, as Tab finds it in any other field.
void weiterreichen(QAbstractItemView *gitter, bool vor) {
  const QScopedValueRollback<bool> weiter(g_weiterreichen, true);
  const bool bisher = gitter->tabKeyNavigation();
  gitter->setTabKeyNavigation(false);
  QKeyEvent tab(QEvent::KeyPress, vor ? Qt::Key_Tab : Qt::Key_Backtab, vor ? Qt::NoModifier : Qt::ShiftModifier);
  QCoreApplication::sendEvent(gitter, &tab);
  gitter->setTabKeyNavigation(bisher);
}

// A list or grid with no row to stand on.
bool ohneZeilen(const QAbstractItemView *gitter) {
  const QAbstractItemModel *modell = gitter->model();
  return !modell || modell->rowCount(gitter->rootIndex()) == 0;
}

class TTastenweiche : public QObject {
public:
  explicit TTastenweiche(QObject *anwendung) : QObject(anwendung) {}

private:
  // Empty lists passed by in a row (a window of nothing but empty lists ends somewhere).
  int m_vorbei = 0;

protected:
  bool eventFilter(QObject *objekt, QEvent *ereignis) override {
    if (ereignis->type() == QEvent::Polish) {
      // A memo keeps its line breaks for Enter, never a Tab: Tab goes on to the next control.
      if (auto *memo = qobject_cast<QPlainTextEdit *>(objekt))
        memo->setTabChangesFocus(true);
      else if (auto *text = qobject_cast<QTextEdit *>(objekt))
        text->setTabChangesFocus(true);
      return false;
    }
    if (ereignis->type() == QEvent::FocusIn) {
      // A list or grid without rows shows no focus and takes nothing typed: Tab passes it by.
      const Qt::FocusReason grund = static_cast<QFocusEvent *>(ereignis)->reason();
      auto *gitter = qobject_cast<QAbstractItemView *>(objekt);
      if (gitter && (grund == Qt::TabFocusReason || grund == Qt::BacktabFocusReason) && ohneZeilen(gitter) &&
          gitter == QApplication::focusWidget() && m_vorbei < 20) {
        const QScopedValueRollback<int> vorbei(m_vorbei, m_vorbei + 1);
        weiterreichen(gitter, grund == Qt::TabFocusReason);
      }
      return false;
    }
    if (ereignis->type() != QEvent::KeyPress || g_weiterreichen)
      return false;
    // The key goes up from the focused control to its parents; it is looked at once, there.
    auto *w = qobject_cast<QWidget *>(objekt);
    if (!w || w != QApplication::focusWidget())
      return false;
    auto *taste = static_cast<QKeyEvent *>(ereignis);
    const Qt::KeyboardModifiers mod = taste->modifiers() & ~Qt::KeypadModifier;
    const int key = taste->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && mod == Qt::NoModifier) {
      auto *knopf = qobject_cast<QAbstractButton *>(w);
      if (!knopf || !(qobject_cast<QPushButton *>(w) || qobject_cast<QToolButton *>(w)) || !knopf->isEnabled())
        return false;
      // A window that sees every key first decides about Enter itself.
      if (w->window()->property(kTastenvorschau).toBool())
        return false;
      // Held down, the key clicks once, as Space does.
      if (!taste->isAutoRepeat())
        knopf->click();
      return true;
    }
    if (w->property(kFuehrtFelder).toBool()) {
      // The grid itself, not an editor in one of its cells.
      if (auto *gitter = qobject_cast<QAbstractItemView *>(w); gitter && tippsuchtaste(gitter, taste))
        return true;
    }
    if (key != Qt::Key_Tab && key != Qt::Key_Backtab)
      return false;
    if (mod & (Qt::AltModifier | Qt::MetaModifier))
      return false;
    QAbstractItemView *gitter = gitterVon(w);
    if (!gitter)
      return false;
    const bool vor = key == Qt::Key_Tab && !(mod & Qt::ShiftModifier);
    if (mod & Qt::ControlModifier) {
      // Ctrl+Tab leaves a grid at once; elsewhere in the window it is the window's own.
      if (!gitter->tabKeyNavigation() || zelleneditor(gitter))
        return false;
      weiterreichen(gitter, vor);
      return true;
    }
    return Gittertabulator(gitter, vor);
  }
};

}  // namespace

bool Gittertabulator(QAbstractItemView *gitter, bool vor) {
  if (!gitter)
    return false;
  QWidget *editor = zelleneditor(gitter);
  auto *tabelle = qobject_cast<QTableView *>(gitter);
  // Lists and trees step with the arrows; Tab already leaves them, and their editors keep Qt's way.
  if (!tabelle || (!editor && !gitter->tabKeyNavigation()))
    return false;
  const QModelIndex ziel = naechsteZelle(tabelle, vor);
  if (editor) {
    // What was typed goes into the cell before the focus moves on.
    QAbstractItemDelegate *delegat = gitter->itemDelegateForIndex(gitter->currentIndex());
    if (!delegat)
      return false;
    emit delegat->commitData(editor);
    emit delegat->closeEditor(editor, QAbstractItemDelegate::NoHint);
  }
  if (!ziel.isValid()) {
    weiterreichen(gitter, vor);
    return true;
  }
  gitter->setCurrentIndex(ziel);
  if (editor && nurText(ziel))
    gitter->edit(ziel);
  return true;
}

void Gitterfuehrtfelder(QAbstractItemView *gitter) {
  if (gitter)
    gitter->setProperty(kFuehrtFelder, true);
}

void Tastenvorschau(QWidget *fenster, QObject *filter) {
  if (!fenster)
    return;
  fenster->setProperty(kTastenvorschau, true);
  if (filter)
    for (QWidget *w : fenster->findChildren<QWidget *>())
      w->installEventFilter(filter);
}

void Tastatureinrichten() {
  QCoreApplication *anwendung = QCoreApplication::instance();
  anwendung->installEventFilter(new TTastenweiche(anwendung));
}
