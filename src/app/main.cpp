#include "app/Programmstart.h"
#include "core/Hauptmenue.h"
#include "core/Tools.h"
#include "platform/Listenfenster.h"
#include "platform/Rollrad.h"
#include "platform/Sprache.h"
#include "platform/Tastatur.h"

#include <QApplication>

int main(int argc, char *argv[]) {
  // Without TZ glibc checks /etc/localtime at every date conversion, which
  // halves the speed of wide lists.
  if (qEnvironmentVariableIsEmpty("TZ"))
    qputenv("TZ", ":/etc/localtime");
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Velmor"));
  QApplication::setApplicationDisplayName(QStringLiteral("Velmor"));
  QApplication::setQuitOnLastWindowClosed(false);
  // A field the pointer only rests on keeps its value under the wheel, in every window.
  Rollradeinrichten();
  // Tab leaves every grid; Enter on a focused button clicks it.
  Tastatureinrichten();
  // Qt's own dialogs and calendars speak German too, whatever the system's language.
  Deutscheinrichten();
  Debugprotokollschreiben(QStringLiteral("Programmstart"));

  TListenfenster::infoAnzeigenSetzen([](QWidget *) { Infoanzeigen(); });
  TListenfenster::handbuchOeffnenSetzen([](QWidget *fenster, const QString &modul) { Handbuchoeffnen(fenster, modul); });

  TProgrammlauf lauf;
  if (!Programmstarten(lauf)) {
    Programmbeenden(lauf);
    return 0;
  }
  QObject::connect(lauf.menue.get(), &THauptmenue::geschlossen, &app, &QApplication::quit, Qt::QueuedConnection);
  int ergebnis = 0;
  if (lauf.menue->isVisible())
    ergebnis = app.exec();
  Programmbeenden(lauf);
  Debugprotokollschreiben(QStringLiteral("Programmende"));
  return ergebnis;
}
