#include "Sprache.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

void Deutscheinrichten() {
  const QLocale deutsch(QLocale::German, QLocale::Germany);
  QLocale::setDefault(deutsch);
  if (!QCoreApplication::instance())
    return;
  // Lives as long as the application, which only keeps a pointer to it.
  static QPointer<QTranslator> qtTexte;
  if (qtTexte)
    return;
  qtTexte = new QTranslator(QCoreApplication::instance());
  if (qtTexte->load(deutsch, QStringLiteral("qtbase"), QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(qtTexte);
}
