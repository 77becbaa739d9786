// Set-up of a new installation for scripts/run.sh: writes the connection
// settings into config.ini and creates the first superuser.
// Passwords come through the environment (VELMOR_DB_KENNWORT, VELMOR_SU_KENNWORT),
// never on the command line.
#include "core/MySQLDatenbankDatenunit.h"
#include "core/uEncrypt.h"
#include "platform/IniFile.h"
#include "platform/Kennwort.h"
#include "platform/Tabelle.h"
#include "platform/Verbindung.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char *argv[]) {
  QCoreApplication app(argc, argv);
  QCommandLineParser p;
  p.addOption({"programmordner", "Ordner des Programms (config.ini)", "ordner"});
  p.addOption({"server", "Server, host:port oder Socket", "server"});
  // When --datenbank or --benutzer are not given, both default to "velmor". The program folder,
  // server and superuser have no default, so the check below stops with exit code 2 if any of them
  // is empty.
  p.addOption({"datenbank", "Datenbankname", "name", "velmor"});
  p.addOption({"benutzer", "Datenbankbenutzer", "name", "velmor"});
  p.addOption({"superuser", "Anmeldename des ersten Benutzers", "name"});
  p.process(app);
  QTextStream fehler(stderr);

  const QString ordner = p.value("programmordner");
  const QString superuser = p.value("superuser");
  if (ordner.isEmpty() || p.value("server").isEmpty() || superuser.isEmpty()) {
    fehler << "Aufruf: velmor-einrichtung --programmordner O --server S --superuser NAME\n";
    return 2;
  }
  TVerbindungsdaten daten;
  daten.server = p.value("server");
  daten.benutzer = p.value("benutzer");
  // An unset VELMOR_DB_KENNWORT reads as an empty string, and the connection is then tried with an
  // empty password.
  daten.kennwort = qEnvironmentVariable("VELMOR_DB_KENNWORT");
  daten.datenbank = p.value("datenbank");

  TVerbindung verbindung;
  if (!verbindung.verbinden(daten)) {
    fehler << "Verbindung fehlgeschlagen: " << verbindung.letzterFehler() << "\n";
    return 1;
  }
  TTabelle nutzer(verbindung, QStringLiteral("nutzer"));
  if (!nutzer.oeffnen()) {
    fehler << nutzer.letzterFehler() << "\n";
    return 1;
  }
  // The user is inserted only when no row already has this benutzername. A second run with the
  // same name skips the insert, leaves the stored password as it is and only rewrites config.ini.
  if (nutzer.anzahl(TBedingung::gleich("benutzername", superuser)) == 0) {
    const QString hash = Kennwort::hashen(qEnvironmentVariable("VELMOR_SU_KENNWORT"));
    // An empty result from Kennwort::hashen counts as failure, so no user is ever stored without a
    // password hash.
    if (hash.isEmpty()) {
      fehler << "Kennwort konnte nicht verschlüsselt werden.\n";
      return 1;
    }
    TDatensatz d = nutzer.neuerDatensatz();
    d.setzen("benutzername", superuser);
    d.setzen("passwort", hash);
    d.setzen("name", superuser);
    // Each name in this list is a column that is set to 1 for the new user. The columns set after
    // the loop are written with the fixed values given there.
    for (const char *recht : {"superuser", "schreiben", "technik", "raeume", "fuehrungen", "aktivitaeten", "infos",
                              "gruppenverw", "technikschreiben", "raeumeschreiben", "fuehrungenschreiben",
                              "aktivitaetenschreiben", "infosschreiben", "gruppenverwschreiben",
                              "zugriffverteilerlistengen", "zugriffkonfiguration", "zugriffstatistikeingabe"})
      d.setzen(QString::fromLatin1(recht), 1);
    d.setzen("tagesuebersichtlesen", 0);
    d.setzen("angemeldet", 0);
    d.setzen("guidezaehler", 0);
    d.setzen("standardangebot", -1);
    if (!nutzer.einfuegen(d).isValid()) {
      fehler << nutzer.letzterFehler() << "\n";
      return 1;
    }
  }
  // config.ini is written only after the connection succeeded and the user exists, so a failed run
  // leaves the folder's config.ini untouched.
  TIniFile ini(ordner + QStringLiteral("/config.ini"));
  ini.writeString("SQL", "Server", daten.server);
  ini.writeString("SQL", "User", daten.benutzer);
  // The database password is stored encrypted, using the key that Kennwortschluessel derives from
  // this same ini object.
  ini.writeString("SQL", "Kennwort", Textverschluesseln(daten.kennwort, Kennwortschluessel(ini)));
  ini.writeString("SQL", "Provider", "MySQL");
  ini.writeString("SQL", "Datenbankname", daten.datenbank);
  if (!ini.speichern()) {
    fehler << "config.ini konnte nicht geschrieben werden.\n";
    return 1;
  }
  return 0;
}
