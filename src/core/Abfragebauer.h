#pragma once
#include "platform/Abfragemodell.h"
#include "platform/Bedingung.h"
#include "platform/Datensatz.h"
#include "platform/Zeilenhalter.h"

#include <QDate>
#include <QDateTime>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <functional>

class TVerbindung;

// A statement with its bound values, in the order of its "?".
struct TAnweisung {
  QString sql;
  QVariantList werte;
  QList<TNachladung> nachladen;  // columns read by key afterwards (long texts)
  // What the rows are selected by where a value changes with every read (the time of the read):
  // the same filter selects the same rows (TAbfragemodell::auswahl). Invalid: the statement and its values.
  QVariant auswahl;
  QString fehler;  // set when the statement could not be built
  bool ok() const { return fehler.isEmpty() && !sql.isEmpty(); }
};

// A shared query result of the data module: the rows as a model that a data
// grid shows, and the current row. With zeileBehalten the current row is kept
// by its key when the statement runs again (rebuild or sorting in a grid), its
// neighbour when the key is gone (TZeilenhalter); otherwise the first row becomes current.
class TGemeinsameAbfrage : public TAbfragemodell {
  Q_OBJECT
public:
  explicit TGemeinsameAbfrage(const QString &schluesselfeld = QStringLiteral("zaehler"), bool zeileBehalten = true,
                              QObject *eltern = nullptr);

  // Runs the statement; schluesselfeld replaces the key field of this result
  // (a grouped result has no zaehler). False with letzterFehler(): the old rows stay.
  bool ausfuehren(TVerbindung &verbindung, const TAnweisung &anweisung, const QString &schluesselfeld = {});

  bool offen() const { return !sql().isEmpty() && record().count() > 0; }
  // Number of rows; reads the rest of the result first.
  int anzahl();
  QString schluesselfeld() const { return m_aktuellesSchluesselfeld; }
  bool zeileBehalten() const { return m_zeileBehalten; }

  // The current row (-1 without rows).
  int aktuelleZeile() const { return m_zeile; }
  bool setAktuelleZeile(int zeile);
  // Makes the row with this key current; false (the position stays) when no row has it.
  bool finden(const QVariant &schluessel);
  // Key and field values of the current row (null without a current row).
  QVariant schluessel() const { return m_schluessel; }
  QVariant feld(const QString &name) const { return wert(m_zeile, name); }
  // The current row as a row buffer.
  TDatensatz datensatz() const;

signals:
  void aktuelleZeileGeaendert(int zeile);

private:
  void zeileMerken();
  void neuPositionieren();
  int zeileMitSchluessel(int feld, const QVariant &schluessel);
  TZeilenhalter m_halter;
  QVariant m_gelesenMit;  // statement and values of the rows read
  QString m_schluesselfeld;
  QString m_aktuellesSchluesselfeld;
  bool m_zeileBehalten;
  int m_zeile = -1;
  QVariant m_schluessel;
};

// A tour belongs to the period its start lies in: from the first day's midnight up to,
// not including, the midnight after the last day. Every selection or count of tours by
// their own date goes by this, so no tour is in two days, months or years, or in none.
struct TFuehrungszeitraum {
  TFuehrungszeitraum(const QDate &beginn, const QDate &ende);
  QDateTime ab;   // the first day's midnight
  QDateTime vor;  // the midnight after the last day
  bool enthaelt(const QDateTime &von) const { return von.isValid() && ab <= von && von < vor; }
  // The condition on the start column as the statement names it ("fuehrungen.von", "von").
  TBedingung bedingung(const QString &spalte = QStringLiteral("fuehrungen.von")) const;
};

// Filters of the tour list (Fuehrungenanzeigen). Texts left empty apply no
// condition; conditions of check-list filters come as TBedingung.
struct TFuehrungsfilter {
  QDate beginn;  // first day of the period
  QDate ende;    // last day of the period (inclusive)
  // Sort columns, comma-separated, each a column of the result; every one gets the direction.
  QString aktuellesortierung;
  bool sortasc = true;
  // "Termin" (also empty or "von"), "Anfrage vom", "Rechungslauf am", "Zahlung am".
  QString datumfeld;
  bool Themenfilter = false;  // only tours of topic themenzaehler
  int themenzaehler = 0;
  bool GruppenFilter = false;  // only groups whose name starts with gruppensuchname
  QString gruppensuchname;
  bool Guidefilter = false;  // only tours of guide guidezaehler, as main or additional guide
  int guidezaehler = 0;
  QString sprache;
  QString zahlungsart;
  bool baroffen = false;  // unpaid and not free of charge
  QString Typ;            // gruppen.typ
  QString Kategorie;      // fuehrungen.kategorie
  bool nichtbestaetigt = false;
  // -1 none; 0 tours of the logged-in guide; 1 of the placeholder guide; 2 created by the logged-in user.
  int guideindex = -1;
  bool stornosanzeigen = false;
  bool nurstornierte = false;
  bool nurabgesagte = false;
  bool nurausfall = false;
  TBedingung herkunftsql;  // over the origin ("herkunft" means the tour's origin)
  TBedingung angebotesql;  // over themen.angebot
  TBedingung laendersql;   // over countries and federal states
  TBedingung sqlfilter;    // of the filter dialog, over table.column names (Fuehrungsfeldspalte)
  QString allgeminerfilter;  // free search text, or a date ("4.9", "24.12.2019")
  int gruppennr = -1;        // only this address when > 0
  int gruppenzaehler_fuereinzelbesucher = -1;  // > 0: this address is joined to every tour
  bool auchausgeblendeteanzeigen = false;

  // The usual call for the tours of one day: sorted by start, cancelled ones shown.
  static TFuehrungsfilter tag(const QDate &tag);
};

// Filters of the room booking list (Raumbelegungenanzeigen).
struct TRaumbelegungsfilter {
  QDate beginn;
  QDate ende;  // inclusive
  QString aktuellesortierung;
  bool GruppenFilter = false;  // only bookings of address gruppenzaehler
  int gruppenzaehler = 0;
  bool Raeumefilter = false;  // only bookings of room raumzaehler
  int raumzaehler = 0;
  TBedingung herkunftsql;  // "herkunft" means the booking's origin
  bool nichtverfuegbareraeumeanzeigen = false;
  bool Technikempfaengerfilter = false;  // only bookings whose on-site contact is ansprechpartnervorort
  QString ansprechpartnervorort;
  TBedingung sqlfilter;  // condition of the filter dialog over the result's columns
};

// Filters of the change history (SQLNutzerhistorieausfuehren). The callers pass
// the period already widened; von and bis are compared inclusively.
struct TNutzerhistorienfilter {
  QDate von;
  QDate bis;
  QString Tabelle;     // table name; tabelle2 an alternative
  int Datensatz = 0;   // record key when > 0; Datensatz2 an alternative
  QString sortierung;  // column of nutzerhistorie
  // A column of nutzerhistorie: one row per value with its count c and the
  // percentage p of the count against c (the alternatives are ignored then).
  QString groupby;
  int c = 1;
  QString tabelle2;
  int Datensatz2 = 0;
  TBedingung sqlfilter;  // of the filter dialog, over nutzerhistorie.column names
};

// Filters of the address list (SQLGruppenausfuehren).
struct TGruppenfilter {
  bool privat = false;
  bool institutionen = false;
  QString sortierung;  // column of the result
  bool aufsteigend = true;
  QString Typ;             // gruppen.schulform
  TBedingung kategorienr;  // over gruppennrkategorienr; joins the category links
  TBedingung verteiler;    // over gruppennrverteilerprionr
  QString groupby;         // column of gruppen: counts per value, no filter
  QString Herkunft;        // gruppen.herkunft starts with it
  bool nurverifikation = false;
  TBedingung sqlfilterstring;  // condition of the filter dialog
  // Free search: the rest after the first blank and the first word must each occur in one of the
  // searched columns (parts of words too), or the whole text in the remarks.
  QString allgeminerfilter;
  bool webdaten = false;
  int mressortzaehler = 0;  // > 0: gruppen.medienressor
  QString Nutzername;       // gruppen.letzteaenderungvon
  TBedingung verteilerautomatisch;  // over gruppen joined with gruppennrkategorienr
  bool kontaktrwp = false;
  bool kontaktqhv = false;
  bool nurWebdaten = false;
  QString kontakt;  // a letter: "r" RWP, "q" QHV, "w" from the web form
  bool leeredatensaetzenichtanzeigen = false;
  bool halbleereanzeigen = false;
  bool allgFilternurimFeldNamesuchen = false;
};

// Filters of the guide list (SQLGuidesausfuehren).
struct TGuidefilter {
  TBedingung herkunftsql;  // over herkunftzuordnung
  TBedingung angebotesql;  // over guideangebote ("themen.angebot" reads as its angebot)
  TBedingung Themensql;    // over guidethemen ("fuehrungsplanungstitel" reads as themennr)
  bool nurjetzttaetig = false;
  bool auchabwesend = false;
  QString sortierung;  // column of guides
  bool aufsteigend = true;
  int sprache = 0;  // > 0: key of a language in guidehostsprachen
  int guide = 0;    // > 0: only this guide (a guide user sees his own row alone)
};

// Filters of the visitor counts (SQLStatistikeingabenausfuehren).
struct TStatistikfilter {
  TBedingung herkunftsql;  // "herkunft" means the count's origin
  QDate beginn;
  QDate ende;  // inclusive
  int Besucherzaehlpunkt = 0;  // > 0: only this count point
  int Besucherkategorie = 0;   // > 0: only this category
  QString sortierung;
  bool aufsteigend = true;
};

namespace Abfragebauer {
// Replaces the column names of a condition made by the program: abbilden gets
// the parts of each identifier ("herkunft" or "themen", "angebot") and returns
// the new parts. Values and quoted texts are left alone.
TBedingung spaltenAbbilden(const TBedingung &bedingung, const std::function<QStringList(const QStringList &)> &abbilden);
// An unqualified column spalte becomes tabelle.spalte (letter case ignored).
TBedingung spalteQualifizieren(const TBedingung &bedingung, const QString &spalte, const QString &tabelle);
}
