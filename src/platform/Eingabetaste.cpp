#include "Eingabetaste.h"

#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QPushButton>

namespace {

class TEingabetastenfilter : public QObject {
public:
  TEingabetastenfilter(QDialog *fenster, bool weiter) : QObject(fenster), weiter(weiter), m_fenster(fenster) {
    setObjectName(kName);
    keineStandardknoepfe();
    fenster->installEventFilter(this);
  }
  static inline const QString kName = QStringLiteral("Eingabetastenfilter");
  bool weiter;

protected:
  bool eventFilter(QObject *objekt, QEvent *ereignis) override {
    if (objekt != m_fenster)
      return false;
    if (ereignis->type() == QEvent::Show) {
      keineStandardknoepfe();
    } else if (ereignis->type() == QEvent::KeyPress && weiter) {
      // Only what the focused control left unused arrives here.
      auto *taste = static_cast<QKeyEvent *>(ereignis);
      const Qt::KeyboardModifiers mod = taste->modifiers() & ~Qt::KeypadModifier;
      if ((taste->key() == Qt::Key_Return || taste->key() == Qt::Key_Enter) && mod == Qt::NoModifier) {
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QCoreApplication::sendEvent(m_fenster, &tab);
        taste->accept();
        return true;
      }
    }
    return false;
  }

private:
  void keineStandardknoepfe() {
    for (QPushButton *knopf : m_fenster->findChildren<QPushButton *>())
      if (knopf->window() == m_fenster) {
        knopf->setAutoDefault(false);
        knopf->setDefault(false);
      }
  }
  QDialog *m_fenster;
};

}  // namespace

void Eingabetasteeinrichten(QDialog *fenster, bool weiter) {
  if (!fenster)
    return;
  if (auto *filter = dynamic_cast<TEingabetastenfilter *>(
          fenster->findChild<QObject *>(TEingabetastenfilter::kName, Qt::FindDirectChildrenOnly)))
    filter->weiter = weiter;
  else
    new TEingabetastenfilter(fenster, weiter);
}
