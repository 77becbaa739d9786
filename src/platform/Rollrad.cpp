#include "Rollrad.h"

#include <QAbstractSpinBox>
#include <QChildEvent>
#include <QComboBox>
#include <QEvent>
#include <QScrollArea>

namespace {

bool istWahlfeld(const QObject *o) { return qobject_cast<const QComboBox *>(o) || qobject_cast<const QAbstractSpinBox *>(o); }

// Watches every widget of one scrolled page. A widget the page gets later is watched once it is
// polished, which happens before it is first shown.
class TRollradweiche : public QObject {
public:
  explicit TRollradweiche(QScrollArea *bereich) : QObject(bereich) { setObjectName(kName); }
  static constexpr const char *kName = "Rollradweiche";

  void beobachten(QWidget *w) {
    einrichten(w);
    for (QWidget *kind : w->findChildren<QWidget *>())
      einrichten(kind);
  }

protected:
  bool eventFilter(QObject *objekt, QEvent *ereignis) override {
    if (ereignis->type() == QEvent::ChildPolished) {
      if (auto *kind = qobject_cast<QWidget *>(static_cast<QChildEvent *>(ereignis)->child()))
        beobachten(kind);
    } else if (ereignis->type() == QEvent::Wheel) {
      // Left unhandled, the wheel goes on up to the area that scrolls the page.
      if (istWahlfeld(objekt) && !static_cast<QWidget *>(objekt)->hasFocus()) {
        ereignis->ignore();
        return true;
      }
    }
    return false;
  }

private:
  void einrichten(QWidget *w) {
    w->installEventFilter(this);
    // The wheel no longer gives such a field the focus: only a click or the keyboard does.
    if (istWahlfeld(w) && (w->focusPolicy() & Qt::WheelFocus) == Qt::WheelFocus)
      w->setFocusPolicy(Qt::StrongFocus);
  }
};

}  // namespace

void Rollradweiterreichen(QScrollArea *bereich) {
  if (!bereich || !bereich->widget())
    return;
  auto *weiche = static_cast<TRollradweiche *>(bereich->findChild<QObject *>(TRollradweiche::kName, Qt::FindDirectChildrenOnly));
  if (!weiche)
    weiche = new TRollradweiche(bereich);
  weiche->beobachten(bereich->widget());
}
