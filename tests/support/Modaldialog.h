#pragma once

#include <QApplication>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

// Runs f on the dialog of type T as soon as it is shown modally.
template <typename T> void beimZeigen(std::function<void(T *)> f) {
  QTimer::singleShot(0, [f] {
    auto *d = qobject_cast<T *>(QApplication::activeModalWidget());
    QVERIFY(d);
    f(d);
  });
}

// Answers every modal dialog of type T that opens while the watcher runs, once each: f gets the
// dialog and its count from 1. The watcher looks every 20 ms.
template <typename T> void jedesMalBeantworten(QTimer &waechter, std::function<void(T *, int)> f) {
  auto anzahl = std::make_shared<int>(0);
  QObject::connect(&waechter, &QTimer::timeout, &waechter, [f, anzahl] {
    auto *d = qobject_cast<T *>(QApplication::activeModalWidget());
    if (!d || d->property("beantwortet").toBool())
      return;
    d->setProperty("beantwortet", true);
    f(d, ++*anzahl);
  });
  waechter.start(20);
}
