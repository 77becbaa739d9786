#pragma once

#include <QApplication>
#include <QTimer>
#include <QtTest>

#include <functional>

// Runs f on the dialog of type T as soon as it is shown modally.
template <typename T> void beimZeigen(std::function<void(T *)> f) {
  QTimer::singleShot(0, [f] {
    auto *d = qobject_cast<T *>(QApplication::activeModalWidget());
    QVERIFY(d);
    f(d);
  });
}
