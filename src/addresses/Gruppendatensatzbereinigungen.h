#pragma once
#include "Adresslistenroutinen.h"

#include <QDialog>
#include <QList>
#include <QString>

class QCheckBox;
class QLabel;
class QPushButton;
class QSlider;
class TTMSFalkonGrid;
class TVerbindung;

// --- Search keys and fractions -------------------------------------------------------------

// "Name, PLZ, Strasse", "Name, PLZ", "Name (übereinstimmend)" ... for the positions 0 to 6.
QString Suchkriteriumtext(int position);
// The raw key of an address for a position: name, plz and strasse joined by ", " (0), name
// and plz (1), the name alone (2 to 6).
QString Suchkriteriumroh(const QString &name, const QString &plz, const QString &strasse, int position);
// The normalised key: "/", "\", "-", blanks and "'" removed, "ß" as "ss", every "schule"
// removed (any case), trimmed, lower case. "Max-Planck-Schule / Gymnasium" → "maxplanckgymnasium".
QString Suchkriteriumnormalisieren(const QString &roh);

// One row of the result.
struct TDublettenzeile {
  int zaehler = 0;
  QString schluessel;   // the normalised key
  QString name;
  QString anschrift;    // strasse, ",", plz, " ", ort
  QString typ;
  int fuehrungen = 0;   // tours naming the address as group
  int ansprechpartner = 0;
  int fuellgrad = 0;    // share of non-empty fields in percent
  bool fraktion = false;  // listed as member of a fraction (not only as empty key or without tours)
  int nr = 0;           // position within its key, from 1
  bool gesperrt = false;  // the per-address rights withhold it from the user: no delete, no merge
  QVariant stand;         // the address's state as the search read it: its delete goes only while it holds it
};

struct TDublettensuche {
  int position = 0;
  bool leeresSuchkriterium = false;
  bool ohneFuehrungen = false;
};

// The search: fractions are institutions sharing one non-empty normalised key (two or more);
// every address whose key names a fraction lists that fraction once. With ohneFuehrungen
// the addresses without tours are listed instead; with leeresSuchkriterium also those whose
// key is empty or ",". Sorted by key (stable), numbered within each key. fortschritt is
// asked between rows; false stops the walk (*abgebrochen) and the rows so far are answered.
// *ok false when a query failed.
QList<TDublettenzeile> Dublettensuchen(TVerbindung &verbindung, const TDublettensuche &suche,
                                       const TFortschrittsmelder &fortschritt = {}, bool *abgebrochen = nullptr,
                                       bool *ok = nullptr);
// "# Fraktionen": rows whose key equals the key of the row above.
int Fraktionenzaehlen(const QList<TDublettenzeile> &zeilen);

// Merges the addresses quellen into ziel in one transaction: every reference to them (tours
// and their contact, room bookings and their contact, contact persons, category and
// distribution-list links, permissions, billing address, web requests, sent documents,
// single visitors) then names ziel; links ziel already has are not doubled. With
// quellenloeschen the merged addresses are deleted through the one address delete, each only
// while it holds what the search read of it (stand); one changed since stays, in *geaendert.
// False (nothing changed) when a statement failed or ziel is one of quellen or gone.
bool Adressenzusammenfuehren(TVerbindung &verbindung, int ziel, const QList<TGezeigteZeile> &quellen, bool quellenloeschen,
                             QList<TGezeigteZeile> *geaendert = nullptr);

// "Datensatzbereinigung": finds probable duplicate institutions and opens, deletes or merges them.
class TGruppendatensatzbereinigung : public QDialog {
  Q_OBJECT
public:
  explicit TGruppendatensatzbereinigung(QWidget *owner = nullptr);

  enum {
    SpalteZaehler = 0, SpalteNr, SpalteSuchkriterium, SpalteName, SpalteAnschrift, SpalteTyp, SpalteFuehrungen,
    SpalteAnsprechpartner, SpalteFuellgrad, SpalteOeffnen, SpalteLoeschen, SpalteZusammenfuehren, SpalteSchluessel,
    Spaltenanzahl
  };

  bool abbruch = false;
  int anzahlfraktionen = 0;

  QSlider *Tracker;
  QLabel *Label3;
  QCheckBox *LeeresSuchkriterium;
  QCheckBox *OhneFuehrungen;
  QPushButton *Aktualisierenbutton;
  QPushButton *Schliessenbutton;
  TTMSFalkonGrid *Grid;
  QLabel *Uhrpanel;
  QLabel *Statuspanel;

  // "aktualisieren" (or "abbrechen" while a search runs).
  void aktualisieren();
  bool suchtGerade() const { return m_suchlauf; }
  // The grid buttons on a data row (row 1 is the first).
  void oeffnen(int zeile);
  void loeschen(int zeile);
  void zusammenfuehren(int zeile);
  // The rows of the last search as shown (after deletions and merges).
  const QList<TDublettenzeile> &ergebnis() const { return m_zeilen; }

private:
  void trackerGeaendert();
  void zeilenAnzeigen();
  void zelleGeklickt(int spalte, int zeile);
  bool zeileAktiv(int zeile) const;
  QList<TDublettenzeile> m_zeilen;
  bool m_suchlauf = false;
};

// Registers the window with the record clean-up hook of the general routines.
void Datensatzbereinigunganmelden();
