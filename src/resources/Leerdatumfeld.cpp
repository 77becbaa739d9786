/*
 * A date field whose 1900-01-01 minimum stands for "no date": the field shows a blank text there,
 * datum() returns an invalid QDate for it, and Delete resets to it.
 */
#include "Leerdatumfeld.h"

#include <QKeyEvent>

namespace {
const QDate kLeer(1900, 1, 1);
}

TLeerdatumfeld::TLeerdatumfeld(QWidget *eltern) : QDateEdit(eltern) {
  setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
  setCalendarPopup(true);
  setMinimumDate(kLeer);
  setSpecialValueText(QStringLiteral(" "));
  setDate(kLeer);
}

void TLeerdatumfeld::setDatum(const QDate &datum) { setDate(datum.isValid() && datum > kLeer ? datum : kLeer); }

QDate TLeerdatumfeld::datum() const { return date() <= kLeer ? QDate() : date(); }

// Read-only fields ignore Delete. Otherwise Delete clears the field and emits editingFinished, so
// listeners react as if the user had finished editing.
void TLeerdatumfeld::keyPressEvent(QKeyEvent *ereignis) {
  if (ereignis->key() == Qt::Key_Delete && !isReadOnly()) {
    setDate(kLeer);
    emit editingFinished();
    return;
  }
  QDateEdit::keyPressEvent(ereignis);
}
