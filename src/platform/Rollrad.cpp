#include "Rollrad.h"

#include <QAbstractSpinBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QEvent>
#include <QWidget>

namespace {

constexpr const char *kFolgt = "velmorRollradfolgt";

// A combo box, number or date field that is no navigator.
bool haeltWertfest(const QObject *o) {
  return (qobject_cast<const QComboBox *>(o) || qobject_cast<const QAbstractSpinBox *>(o)) && !o->property(kFolgt).toBool();
}

// Sees the events of every widget of the application.
class TRollradweiche : public QObject {
public:
  explicit TRollradweiche(QObject *anwendung) : QObject(anwendung) {}

protected:
  bool eventFilter(QObject *objekt, QEvent *ereignis) override {
    switch (ereignis->type()) {
    case QEvent::Polish:
      // The wheel no longer gives such a field the focus (the application gives it before any
      // filter sees the wheel): only a click or the keyboard does.
      if (haeltWertfest(objekt)) {
        auto *feld = static_cast<QWidget *>(objekt);
        if ((feld->focusPolicy() & Qt::WheelFocus) == Qt::WheelFocus)
          feld->setFocusPolicy(Qt::StrongFocus);
      }
      break;
    case QEvent::Wheel:
      // Left unhandled, the wheel goes on up to the widget that scrolls.
      if (haeltWertfest(objekt) && !static_cast<QWidget *>(objekt)->hasFocus()) {
        ereignis->ignore();
        return true;
      }
      break;
    default:
      break;
    }
    return false;
  }
};

}  // namespace

void Rollradeinrichten() {
  QCoreApplication *anwendung = QCoreApplication::instance();
  anwendung->installEventFilter(new TRollradweiche(anwendung));
}

void Rollradfolgen(QWidget *feld) { feld->setProperty(kFolgt, true); }
