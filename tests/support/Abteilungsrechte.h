/*
 * Puts the global Konfig into one fixed state for the window tests: superuser, user 1 "tina",
 * every read and write right set, and fixed values for tour start and end, themenzeit and default
 * payment.
 */
#pragma once
#include "core/Konfiguration.h"

#include <QString>
#include <QTime>

// A user of the department with every right and the working day's settings, as the window tests
// log in.
inline void Abteilungsrechtesetzen() {
  // Starting from a default TKonfig drops whatever an earlier test left in the global, so only the
  // fields below differ from the defaults.
  Konfig = TKonfig();
  Konfig.superuser = true;
  Konfig.Benutzernr = 1;
  Konfig.Benutzername = QStringLiteral("tina");
  Konfig.vollstaendigerbenutzername = QStringLiteral("Tina Tester");
  Konfig.BenutzerHerkunft = QStringLiteral("Nord");
  Konfig.benutzerfuehrungenlesen = Konfig.benutzerfuehrungenschreiben = true;
  Konfig.benutzergruppenverwlesen = Konfig.benutzergruppenverwschreiben = true;
  Konfig.benutzerraeumelesen = Konfig.benutzerraeumeschreiben = true;
  Konfig.benutzerinfoslesen = Konfig.benutzerinfosschreiben = true;
  Konfig.benutzeraktivitaetenlesen = Konfig.benutzeraktivitaetenschreiben = true;
  Konfig.benutzerkonfigschreiben = true;
  Konfig.Benutzerstatistikeingabeoeffnen = true;
  Konfig.nichtgebuchterGuide = QStringLiteral("1");
  Konfig.fuehrungsbeginn = 8;
  Konfig.fuehrungsende = 18;
  Konfig.themenzeit = QTime(1, 0);
  Konfig.default_zahlungsart = QStringLiteral("bar");
}
