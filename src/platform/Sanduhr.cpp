/*
 * Pushes Qt's wait cursor while an instance lives, only under a GUI application, and pops it at
 * most once.
 */
#include "Sanduhr.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>

TSanduhr::TSanduhr() : m_an(qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr) {
  if (m_an)
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

TSanduhr::~TSanduhr() { ende(); }

void TSanduhr::ende() {
  if (m_an)
    QGuiApplication::restoreOverrideCursor();
  m_an = false;
}
