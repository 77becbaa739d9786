// Linked into every test program: what the program sets up with its QApplication, each test's
// application gets too, so that a window under test behaves as it does for the user.
#include "Listenwache.h"
#include "Regelpruefung.h"
#include "platform/Rollrad.h"
#include "platform/Sprache.h"
#include "platform/Tastatur.h"

#include <QCoreApplication>

Q_COREAPP_STARTUP_FUNCTION(Rollradeinrichten)
Q_COREAPP_STARTUP_FUNCTION(Deutscheinrichten)
Q_COREAPP_STARTUP_FUNCTION(Tastatureinrichten)
// The program's rules, held where its statements run.
Q_COREAPP_STARTUP_FUNCTION(Regelpruefungeinrichten)
// Every list keeps its row through a read of its own.
Q_COREAPP_STARTUP_FUNCTION(Listenwacheeinrichten)
