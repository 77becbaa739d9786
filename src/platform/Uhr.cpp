#include "Uhr.h"

namespace {
QDateTime g_fest;
}

namespace Uhr {
QDateTime jetzt() { return g_fest.isValid() ? g_fest : QDateTime::currentDateTime(); }
QDate heute() { return jetzt().date(); }
void setzen(const QDateTime &zeitpunkt) { g_fest = zeitpunkt; }
}
