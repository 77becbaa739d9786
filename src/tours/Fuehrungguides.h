#pragma once
#include "platform/Datensatz.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QStringList>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QToolButton;
class TFuehrungen;
class TTMSFalkonGrid;
class TVerbindung;

// Which guides the guide grid offers for a tour: the rules of availability, qualification,
// language and daily limit, over the guides ordered by name. The placeholder guide and the
// tour's primary guide are never among them (they have rows of their own).
struct TGuideangebot {
  QList<int> guides;                  // keys of the guides offered, by name
  QStringList belegteTreffpunkte;     // meeting points used by another tour at the same start
};
// fuehrung needs zaehler, von, bis, themennr, sprache and guidenr. With alle the busy list is
// ignored (availability, weekdays, presence and absences, topic and language are then not
// tested), but departed guides and the daily limit still count.
TGuideangebot Guideangebotermitteln(TVerbindung &verbindung, const TDatensatz &fuehrung, bool alle, int platzhalterguide,
                                    bool treffpunktepruefen);

// The guide area of the tour booking form: the box "verfügbare Guides" with the guide grid and
// the box "gebuchter Guide" with the details of the primary guide.
class TFuehrungGuides : public QObject {
  Q_OBJECT
public:
  explicit TFuehrungGuides(TFuehrungen &form);

  enum Spalte {
    SpalteGebucht = 0, SpalteZusaetzlich, SpalteInteresse, SpalteFarbennr, SpalteFarbe, SpalteNr, SpalteSymbol, SpalteName,
    SpalteAnfrage, SpalteAnfragetext, SpalteAbsage, SpalteAbsagetext, SpalteRechnung, SpalteRechnungstext, SpalteTelefon,
    SpalteMail, SpalteWohnort, SpalteBemerkungen, SpalteSprachen, SpalteThemen, SpalteAngebote, SpalteHerkunft, SpalteHonorar,
    Spaltenanzahl
  };

  // Box "verfügbare Guides".
  QGroupBox *VerfuegbareGuidesbox;
  TTMSFalkonGrid *Grid1;
  QCheckBox *AlleGuidescheckbox;     // "alle Guides anzeigen"
  QCheckBox *Guidedetailscheckbox;   // "Details zum gebuchten Guide anzeigen"
  QToolButton *Allemailbutton;       // "eine E-Mail an alle angezeigten Guides schreiben"

  // Box "gebuchter Guide".
  QGroupBox *GebuchterGuidebox;
  QFrame *Guidefarbe;
  QLabel *Guideanredelabel, *Guidestrassenlabel, *Guideortlabel, *Guidenamelabel, *Guidesprachenlabel, *Guidetelefonlabel;
  QPlainTextEdit *Guidebemerkungen;
  QListWidget *Guidethemenliste;
  QToolButton *KeinGuidebutton;        // "keinen Guide zuweisen"
  QToolButton *Guidebearbeitenbutton;  // "Guidedaten bearbeiten"
  QToolButton *Guidemailbutton;        // "eine E-Mail schreiben"

  // Refills the grid from the database (stores the tour first).
  void Guidesanzeigen();
  void Gebuchterguideanzeigen();
  void Guidedetailszeigen(bool zeigen);
  // Key of the guide in a grid row (0 for none).
  int guideInZeile(int zeile) const;
  int zeileVonGuide(int guide) const;

  // The user's actions. Booking a guide, taking the guide away and the guide list store the tour
  // first: when that is refused (a time the form refuses) they do nothing.
  void Guidebuchen(int zeile, bool doppelklick);
  void Checkboxklick(int spalte, int zeile, bool an);
  void KeinGuideClick();
  // The guide list on the guide (nothing without one); afterwards the form shows the guides as
  // they are then.
  void Guidelisteoeffnen(int guide);
  // The guide of the grid's selected row (0 for none).
  int gewaehlterGuide() const;

private:
  void Guidezeileanfuegen(const TDatensatz &guide, bool platzhalter);
  void Anfragezellenschreiben(int zeile, int guide);
  void Zellenfarben();
  // The "gebucht" column shows the tour's guide again, whatever a click ticked there.
  void Gebuchtzeigen();
  // Widens the columns whose header text would be cut.
  void Kopfbreitensichern();
  bool bearbeitbar(int spalte, int zeile) const;
  TFuehrungen &f;
  int m_platzhalter = 0;
  bool m_imAnzeigen = false;  // Guidesanzeigen runs: a second call from inside it waits for the first
  void Guideslesen();  // the read itself
};
