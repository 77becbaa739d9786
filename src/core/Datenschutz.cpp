/*
 * Blanks chosen personal columns of tours whose start von lies in a window ending a configured
 * number of days ago. Datenschutzzeitraum gives the window, Datenschutzzuweisungen turns the
 * configuration flags into SET clauses, and Datenschutzpruefen counts the affected tours and then
 * updates them in one transaction.
 */
#include "Datenschutz.h"

#include "Datenbanken.h"
#include "Konfiguration.h"
#include "platform/Meldungen.h"
#include "platform/Uhr.h"

#include <QCoreApplication>

namespace {
// Tours older than this are never touched by the purge.
constexpr int kAeltesteTage = 180;
}

// With tage 30 the window runs from midnight 180 days before today to midnight 30 days before
// today; with tage above 180 the start lies after the end, so no tour matches.
TDatenschutzzeitraum Datenschutzzeitraum(const QDate &heute, int tage) {
  return {Wandzeit(heute.addDays(-kAeltesteTage), QTime(0, 0)), Wandzeit(heute.addDays(-tage), QTime(0, 0))};
}

QStringList Datenschutzzuweisungen(const TKonfig &k) {
  // Text columns become empty text, number columns no value.
  QStringList liste;
  if (k.DatenschutzFeldGruppenprofil)
    liste << QStringLiteral("bemerkungen = ''");
  if (k.DatenschutzFeldAnsprechpartner)
    liste << QStringLiteral("ansprechpartner = ''");
  if (k.DatenschutzFeldZahlungsart)
    liste << QStringLiteral("zahlungsart = ''");
  if (k.DatenschutzFeldBuchungsnummer)
    liste << QStringLiteral("buchungsnr = ''");
  if (k.DatenschutzFeldPreis)
    liste << QStringLiteral("preis = NULL");
  if (k.DatenschutzFeldAltersstruktur)
    liste << QStringLiteral("fuehrungenaltersstruktur = NULL");
  return liste;
}

bool TDatenbank::Datenschutzpruefen() {
  // Only a failed update or commit returns false; the switch being off, no connection, a failed
  // count and nothing to change all return true.
  if (!Konfig.Datenschutzaktiv || Konfig.DatenschutzTage <= 0)
    return true;
  const QString titel = QStringLiteral("prüfe Datenschutzeinstellungen");
  status(titel);
  if (!Connection.verbunden())
    return true;

  const TDatenschutzzeitraum zeitraum = Datenschutzzeitraum(Uhr::heute(), Konfig.DatenschutzTage);
  const QString wo = QStringLiteral(" WHERE von <= ? AND von >= ?");
  // The order matches the placeholders: bis for "von <= ?", then ab for "von >= ?".
  const QVariantList werte{zeitraum.bis, zeitraum.ab};

  TTransaktion transaktion(Connection);
  // A null count stands for a transaction that could not start or a failed query.
  const QVariant anzahl = transaktion.ok() ? Connection.einzelwert(QStringLiteral("SELECT COUNT(*) FROM fuehrungen") + wo, werte)
                                           : QVariant();
  if (anzahl.isNull()) {
    Meldungen::hinweis(QStringLiteral("Fehlerhafte SQL-Abfrage."));
    return true;
  }
  status(QStringLiteral("%1 (%2 Datensätze)").arg(titel).arg(anzahl.toInt()));

  const QStringList zuweisungen = Datenschutzzuweisungen(Konfig);
  // When nothing is counted or no column is chosen, the function returns without confirming, so
  // nothing is written.
  if (anzahl.toInt() == 0 || zuweisungen.isEmpty())
    return true;
  if (Connection.aendern(QStringLiteral("UPDATE fuehrungen SET ") + zuweisungen.join(QStringLiteral(", ")) + wo, werte) < 0 ||
      !transaktion.bestaetigen()) {
    qWarning().noquote() << "Datenschutz:" << Connection.letzterFehler();
    Meldungen::hinweis(QStringLiteral("Fehlerhafte SQL-Abfrage."));
    return false;
  }
  return true;
}
