#pragma once
#include <QString>

// The German caption of a database column for lists, charts and the change history, where a
// window gives none of its own: "strassedienst" → "Straße dienstl.", "telefonnr" → "Telefonnr.".
// Names of one German word get their capital ("zahlungsart" → "Zahlungsart"); names are
// compared without regard to case.
QString Feldtitel(const QString &feldname);
