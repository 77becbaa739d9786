#pragma once

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpontaneKeyEvent>
#include <QTabWidget>
#include <QTest>
#include <QWheelEvent>

// What the user types into a field, as the field reports it: a line edit its edit and its
// leaving, a memo its change, an editable combo box its text.
inline void textSetzen(QWidget *w, const QString &text) {
  if (auto *e = qobject_cast<QLineEdit *>(w)) {
    e->setText(text);
    emit e->textEdited(text);
    emit e->editingFinished();
  } else if (auto *p = qobject_cast<QPlainTextEdit *>(w)) {
    p->setPlainText(text);
  } else if (auto *c = qobject_cast<QComboBox *>(w)) {
    c->setEditText(text);
  }
}

// What a field shows.
inline QString textVon(const QWidget *w) {
  if (auto *e = qobject_cast<const QLineEdit *>(w))
    return e->text();
  if (auto *p = qobject_cast<const QPlainTextEdit *>(w))
    return p->toPlainText();
  if (auto *c = qobject_cast<const QComboBox *>(w))
    return c->currentText();
  return QStringLiteral("?");
}

// Brings the tab pages that hold the field to the front, as the user clicks them.
inline void seiteZeigen(QWidget *feld) {
  for (QWidget *w = feld->parentWidget(); w; w = w->parentWidget())
    if (auto *seiten = qobject_cast<QTabWidget *>(w))
      for (int i = 0; i < seiten->count(); ++i)
        if (seiten->widget(i)->isAncestorOf(feld))
          seiten->setCurrentIndex(i);
}

// Notches of the mouse wheel (positive: away from the user) with the pointer over a point of a
// widget (its middle without one), delivered as the window system delivers them: to the widget
// under the pointer, passed up to its parents until one takes them, and giving the focus to a
// widget that takes it by the wheel.
inline void mausrad(QWidget *w, int rasten, QPoint punkt = {}) {
  if (punkt.isNull())
    punkt = w->rect().center();
  QWidget *fenster = w->window();
  const QPoint imFenster = w->mapTo(fenster, punkt);
  QWidget *ziel = fenster->childAt(imFenster);
  if (!ziel)
    ziel = fenster;
  const QPointF lokal = ziel->mapFrom(fenster, imFenster);
  QWheelEvent e(lokal, ziel->mapToGlobal(lokal), QPoint(), QPoint(0, 120 * rasten), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                false);
  QSpontaneKeyEvent::setSpontaneous(&e);
  qApp->notify(ziel, &e);
}

// The widgets Tab visits, as the user presses it from a field: each that takes the focus in
// turn, until the focus comes back to one already visited (the ring is closed).
inline QList<QWidget *> tabfolge(QWidget *start, int hoechstens = 300) {
  QList<QWidget *> folge;
  start->setFocus(Qt::MouseFocusReason);
  QApplication::processEvents();
  for (QWidget *w = QApplication::focusWidget(); w && !folge.contains(w) && folge.size() < hoechstens;
       w = QApplication::focusWidget()) {
    folge << w;
    QTest::keyClick(w, Qt::Key_Tab);
  }
  return folge;
}
