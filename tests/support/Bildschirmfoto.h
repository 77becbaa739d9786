#pragma once

#include <QDir>
#include <QImage>
#include <QString>
#include <QWidget>

// Saves a picture of a window into the folder VELMOR_BILDER names, so a
// developer can look at what a test built; without the variable nothing is
// written. Returns false only when a wanted picture could not be saved.
inline bool bildSpeichern(const QImage &bild, const QString &name) {
  const QString ordner = qEnvironmentVariable("VELMOR_BILDER");
  return ordner.isEmpty() ||
         (QDir().mkpath(ordner) && bild.save(ordner + QLatin1Char('/') + name + QStringLiteral(".png")));
}

inline bool bildSpeichern(QWidget *w, const QString &name) {
  if (qEnvironmentVariableIsEmpty("VELMOR_BILDER"))
    return true;
  return bildSpeichern(w->grab().toImage(), name);
}
