#pragma once

#include <QDir>
#include <QIcon>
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

// How much of an icon's square its picture covers, from 0 to 1 (the mean opacity): a disabled
// icon that covers as much as the enabled one looks just as active.
inline double Symboldeckung(const QIcon &symbol, QIcon::Mode modus, int groesse = 32) {
  const QImage bild = symbol.pixmap(QSize(groesse, groesse), modus).toImage().convertToFormat(QImage::Format_ARGB32);
  if (bild.isNull())
    return 0;
  double summe = 0;
  for (int y = 0; y < bild.height(); ++y)
    for (int x = 0; x < bild.width(); ++x)
      summe += qAlpha(bild.pixel(x, y));
  return summe / (255.0 * bild.width() * bild.height());
}
