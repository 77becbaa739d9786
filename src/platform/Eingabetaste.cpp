#include "Eingabetaste.h"

#include "Datumseingabe.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QFileDialog>
#include <QKeyEvent>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPointer>
#include <QPushButton>

namespace {

bool istEingabetaste(const QKeyEvent *taste) {
  const Qt::KeyboardModifiers mod = taste->modifiers() & ~Qt::KeypadModifier;
  return (taste->key() == Qt::Key_Return || taste->key() == Qt::Key_Enter) && mod == Qt::NoModifier;
}

class TEingabetastenfilter : public QObject {
public:
  explicit TEingabetastenfilter(QDialog *fenster) : QObject(fenster), m_fenster(fenster) {
    setObjectName(kName);
    fenster->installEventFilter(this);
  }
  static inline const QString kName = QStringLiteral("Eingabetastenfilter");
  static TEingabetastenfilter *von(QDialog *fenster) {
    return dynamic_cast<TEingabetastenfilter *>(fenster->findChild<QObject *>(kName, Qt::FindDirectChildrenOnly));
  }
  static TEingabetastenfilter *fuer(QDialog *fenster) {
    TEingabetastenfilter *f = von(fenster);
    return f ? f : new TEingabetastenfilter(fenster);
  }
  bool weiter = false;
  QPointer<QPushButton> knopf;

  void knoepfeSetzen() {
    for (QPushButton *k : m_fenster->findChildren<QPushButton *>())
      if (k->window() == m_fenster) {
        k->setAutoDefault(false);
        k->setDefault(k == knopf);
      }
    // An editable combo box (a time box) completes its text on Enter and keeps the key: it is
    // watched, so that Enter moves on from it too.
    if (weiter)
      for (QComboBox *c : m_fenster->findChildren<QComboBox *>())
        if (c->window() == m_fenster && c->isEditable())
          c->installEventFilter(this);
  }

protected:
  bool eventFilter(QObject *objekt, QEvent *ereignis) override {
    if (auto *box = qobject_cast<QComboBox *>(objekt)) {
      if (weiter && !knopf && ereignis->type() == QEvent::KeyPress && box->isEditable() && box->window() == m_fenster &&
          istEingabetaste(static_cast<QKeyEvent *>(ereignis))) {
        // The box takes the text as on Enter, then the focus goes on as by Tab, unless the window
        // refused what the box gave: the focus stays with it.
        const int vorher = Ablehnungen();
        static_cast<QObject *>(box)->event(ereignis);
        if (Ablehnungen() == vorher) {
          QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
          QCoreApplication::sendEvent(m_fenster, &tab);
        }
        ereignis->accept();
        return true;
      }
      return false;
    }
    if (objekt != m_fenster)
      return false;
    if (ereignis->type() == QEvent::Show) {
      knoepfeSetzen();
    } else if (ereignis->type() == QEvent::KeyPress && istEingabetaste(static_cast<QKeyEvent *>(ereignis))) {
      // Only what the focused control left unused arrives here; the dialog's own handling of
      // Enter finds no default button but the one named.
      knoepfeSetzen();
      if (weiter && !knopf) {
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QCoreApplication::sendEvent(m_fenster, &tab);
        ereignis->accept();
        return true;
      }
    }
    return false;
  }

private:
  QDialog *m_fenster;
};

}  // namespace

void Eingabetasteeinrichten(QDialog *fenster, bool weiter) {
  if (!fenster)
    return;
  TEingabetastenfilter *f = TEingabetastenfilter::fuer(fenster);
  f->weiter = weiter;
  f->knoepfeSetzen();
}

void Eingabetastepruefen(QDialog *fenster) {
  const bool qtDialog = qobject_cast<QFileDialog *>(fenster) || qobject_cast<QAbstractPrintDialog *>(fenster) ||
                        qobject_cast<QPageSetupDialog *>(fenster) || qobject_cast<QPrintPreviewDialog *>(fenster);
  if (fenster && !qtDialog && !TEingabetastenfilter::von(fenster))
    Eingabetasteeinrichten(fenster, false);
}

void Eingabetastenknopf(QDialog *fenster, QPushButton *knopf) {
  if (!fenster)
    return;
  TEingabetastenfilter *f = TEingabetastenfilter::fuer(fenster);
  f->knopf = knopf;
  f->knoepfeSetzen();
}
