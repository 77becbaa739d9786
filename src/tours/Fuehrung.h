#pragma once
#include "core/Eintragschreiben.h"
#include "core/Fuehrungsabfragen.h"
#include "Fuehrungsfelder.h"
#include "core/Tablehistory.h"
#include "platform/Datensatz.h"

#include <QDateTime>
#include <QDialog>
#include <QHash>
#include <QSet>
#include <QStringList>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QStatusBar;
class QTabWidget;
class QTimer;
class QToolButton;
class TDatenbank;
class TRibbon;
class TTabelle;
class TVerbindung;
class TFuehrungGuides;
class TFuehrungGruppe;
class TFuehrungRaeume;
class TFuehrungBesucher;
class TFuehrungStatus;
class TFuehrungWerkzeuge;
class TFuehrungDokumente;

// "Führung bearbeiten": one tour booking with its topic, times, price, participants, group and
// contact, guides, rooms, visitors and status. The form works on the tour's key and a row
// buffer of the tour (and one of its group): the handlers store what they change at once, and
// closing checks the entries, stamps and stores the rest and writes the change history. A
// store writes only the columns the form changed, and only while the row still holds what the
// form read; otherwise the user is told and the form shows the row as it now is.
//
// The pages live in their own units: guide grid (Fuehrungguides), group and contact
// (Fuehrunggruppe), rooms (Fuehrungraeume), visitors (Fuehrungbesucher), status actions, split
// tours and series (Fuehrungstatus), tool bar and field handlers (Fuehrungwerkzeuge), letters,
// documents and mails (Fuehrungdokumente). Times,
// topic, price and participants are in Fuehrungzeiten.cpp, closing in Fuehrungspeichern.cpp,
// the layout in Fuehrungsaufbau.cpp.
class TFuehrungen : public QDialog {
  Q_OBJECT
public:
  // Windows of other modules the form opens; the program registers them at start. A button
  // whose window is not registered stays disabled.
  struct TAnschluesse {
    std::function<void(QWidget *eltern, int guide)> Guideliste;      // the guide list on that guide (0: none)
    std::function<void(QWidget *eltern, int buchung)> Raumbelegung;  // the room booking editor on that booking
    std::function<void(QWidget *eltern, int fuehrung)> Webanfragen;  // the web booking requests of the tour
  };
  static void Anschluessesetzen(TAnschluesse anschluesse);
  static const TAnschluesse &Anschluesse();

  // Creates the form on the tour with that key (see geladen()).
  explicit TFuehrungen(int fuehrung, QWidget *owner = nullptr);
  ~TFuehrungen() override;

  // False when the tour was not found (or could not be read): the form must not be shown.
  bool geladen() const { return m_geladen; }
  int fuehrungsnr() const;

  // --- Public fields -------------------------------------------------------------------------
  bool neu = false;                    // set by the caller for a freshly created tour
  bool abbruch = false;                // result: the user cancelled the input
  bool Datengeaendert = false;         // result: the tour was changed
  bool leeresangebotloeschen = false;  // result: the (new) tour is to be removed again
  bool einfachemaske = false;          // the chosen offer uses the simplified mask
  bool themageaendert = false;
  bool guidegeaendert = false;
  bool GruppenDatengeaendert = false;
  QDateTime startdate;
  QString startbeginnzeit;
  QString startendezeit;
  int startansprechpartnernr = 0;
  TTablehistory HIS;
  TTablehistory His2;  // empty when the tour had no group at opening
  QStringList AngeboteZaehlerList;
  QStringList Themenzaehlerlist;
  QString Gridcomboboxselection;

  // --- The rows the form edits ---------------------------------------------------------------
  TDatensatz Fuehrung;  // the tour as the form shows it
  TDatensatz Gruppe;    // the tour's group; empty without one
  TFeldbinder *Fuehrungsfelder = nullptr;
  TFeldbinder *Gruppenfelder = nullptr;

  TDatenbank &db() const;
  TVerbindung &verbindung() const;
  // A table object of the data module, opened when needed.
  TTabelle &tabelle(TTabelle &t) const;

  // Stores the changed columns of the tour (only with the write right). The times typed into the
  // time boxes are taken first, as the close takes them: a time refused there stores nothing
  // (false, after its one message; the box shows the form's time again). On a conflict the user
  // is told which fields another workstation changed and the form keeps the other entries; on a
  // row deleted meanwhile it closes; false then.
  bool Fuehrungspeichern();
  // Before an action that reads the tour as stored or acts beside it (a booking, a letter, a
  // mail, a print, a series, another part of the split): what the form holds is stored, and the
  // tour is read with a lock also where nothing is to be written, so that the form shows what the
  // action finds. False when the action must not run: a time was refused, the store failed or the
  // tour is gone (the form ends). Without the write right nothing is stored and the action runs.
  bool Vorabspeichern();
  // The one check before every action of the form, also one that only changes what the form
  // holds or opens a window beside it (a clear button, a link removed, a contact made, a list
  // opened): the times typed into the boxes are taken, as a store takes them (Zeitenuebernehmen).
  // False after the one message when one is refused: the action does nothing, and the form stays
  // as stored. Without the write right nothing can be typed there; during the close, the close
  // takes them itself. False without a word once the form ended because its tour is gone.
  bool Zeitenpruefen();
  // The same for the group row.
  bool Gruppespeichern();
  // Reads the tour again after a write of another routine or window and shows it; what this
  // user typed and has not stored yet (also an entry kept after a conflict) stays, with what was
  // read of it, so that the next save still checks it. Without eingabenbehalten (after a write
  // failed) the stored row shows.
  bool Fuehrungneuladen(bool eingabenbehalten = true);
  // A change of this user's to the tour that no column of its row holds (single visitors,
  // letters, text fields, planning): the tour counts as changed, and the close stamps it.
  void Aenderungohnespalte();
  // Reads the group named by the tour's gruppennr into Gruppe (emptied without one).
  void Gruppelesen();
  // A routine of this user's writes rows that columns of the tour follow (participant details,
  // room bookings, guide requests) and posts those columns itself, plain: no stamp, no history
  // row, and no end of the reservation. It runs in one transaction with the form's reading:
  // before it those columns take what is stored now (what another workstation stored there is
  // no change of this user's, and the history starts from it), after it they take what it
  // wrote, which the close records as changed since the form opened. On a failure nothing of it
  // stays and the form is as before. Answers whether it went through.
  bool Spaltendirektschreiben(const QStringList &spalten, const std::function<bool()> &schreiben);
  // Carries this tour's master data, and with DatumoderZeithatsichgeaendert its times (every
  // part starts at this start and ends after its own topic's length), to the other parts of its
  // split, each part posted as the walk moves on. Asks first unless
  // TDatenbank::FuehrungenSplitfueralleuebernehmen is set ("Ja, alle" sets it); nothing for a
  // tour that is no part of a split or whose split has no other part. A column another
  // workstation changed in a part since the form read it stays there and is named in
  // *nichtuebernommen (told here when none is given). False when a write failed.
  bool DateninsplittFuehrungeneintragen(bool DatumoderZeithatsichgeaendert, QStringList *nichtuebernommen = nullptr);
  // Whether the user may change the tour.
  bool schreiben() const;
  // The tour's topic row (empty when none or not found) and sub-topic row.
  std::optional<TDatensatz> thema() const;
  std::optional<TDatensatz> subthema() const;

  // --- Frame (layout, opening, display) ------------------------------------------------------
  void Themenauswahlaktualisieren();
  void FuehrungendatasourceDataChange();
  void Gruppendatenanzeigen(bool zeigen);
  void OrganisationPrivatSUCHEsetzen() {}
  void AngeboteComboboxChange();
  // The texts of the page "Themendetails".
  void Themendetailsanzeigen();
  // The payment date can be set when the tour is paid or the group did not come.
  void Zahlungsdatumfreigeben();

  // --- Times, topic, price and participants ----------------------------------------------------
  void preisberechnen(bool neu, bool Preisspeichern);
  void themenlaengesetzen();
  // The fee for guide, topic and times; speichern: stored at once when it changed (after an
  // entry), else only shown (as the form opens: the close stores it).
  void Honoraraktualisieren(bool speichern = true);
  void Preiszusammenfassung();
  void ThemenComboBoxClick();
  void beginnzeitboxChange();
  void endezeitboxChange();
  void DatumChange();
  void ErmaessigtClick();
  // A free payment type ("kostenlos") has no price, also when the program set it (the picked
  // address's); only the user's own choice counts as a change of the tour.
  void ZahlungsartChange(bool vomBenutzer = true);
  // With verlassen the participants edit was left (the price summary follows).
  void TeilnehmerChange(bool verlassen);
  void Teilnehmerdetailsanzeigen();

  // The times of the boxes into the row (the close, a letter), aligned to the start. False after
  // the message when a box holds no time or an end before the start: the box shows the form's
  // time again, and the caller stores nothing.
  bool Zeitenuebernehmen();
  // A typed end time: on the start's day, or refused with "Das Ende liegt vor dem Beginn der
  // Führung." (the box shows the form's end again and takes the focus). Answers whether it was
  // taken.
  bool Endeeintragen(const QTime &zeit);
  // The arrival follows a start moved from altvon, keeping its distance, unless typed here.
  void Ankunftmitnehmen(const QDateTime &altvon);

  // --- Closing -------------------------------------------------------------------------------
  // The checks, questions and the save of the close; false keeps the window open.
  bool Schliessenpruefen();

  // --- Controls ------------------------------------------------------------------------------
  TRibbon *AdvToolBarPager1;
  QToolButton *Wordbutton, *PDFbutton, *Excelbutton;
  QToolButton *pastebutton, *copybutton, *cutbutton;
  QToolButton *Raumbelegungbutton, *Webbutton, *ToolButton17, *Historiebutton, *Rechnungbutton;
  QToolButton *Guidesbutton, *Gruppenbutton, *Textfelderbutton;
  QToolButton *Annehmenbutton, *Ablehnenbutton;
  QToolButton *Druckenbutton, *Seitenansichtbutton;
  QCheckBox *Einzellistecheckbox;
  QToolButton *Wochebutton, *Tagbutton, *Monatbutton, *Planungbutton;
  QToolButton *Pflichtfelderbutton;
  QToolButton *Schliessenbutton;
  QToolButton *Infobutton, *Handbuchbutton;

  QGroupBox *Angebotbox;
  QComboBox *AngeboteCombobox;
  QLabel *HTMLabel1;  // room notice
  QCheckBox *Teilnehmernichtgesplittetbox;

  QGroupBox *GewaehltesAngebotbox;
  QLabel *Beginnlabel, *Endelabel;
  QComboBox *beginnzeitbox, *endezeitbox, *ankunftszeitbox;
  QDateEdit *Dateedit1, *Dateedit2;
  QLabel *Themalabel;
  QComboBox *ThemenComboBox;
  QFrame *Themenfarbe;
  QToolButton *Themenbemerkungenbutton;
  QLabel *Subthemalabel;
  TLookupbox *Subthemabox;
  QToolButton *Subthemaentfernenbutton;
  QLabel *Teilnehmerlabel;
  QLineEdit *Teilnehmeredit;
  QToolButton *Teilnehmerdetailsbutton;
  QLabel *Zahlungsartlabel, *Zahlungsdatumlabel;
  TLookupbox *Zahlungsartbox;
  TDatumsfeld *Zahlungsdatumedit;
  QLabel *Preislabel;
  QLineEdit *Preisedit;
  QLabel *Gesamtpreislabel, *Honorarlabel;
  QLabel *Buchungsnrlabel;
  QLineEdit *Buchungsnredit;
  QLabel *Treffpunktlabel;
  QComboBox *Treffpunktbox;
  QLabel *Anreiselabel, *Abteilunglabel;
  TLookupbox *Anreisebox, *Abteilungbox;
  QLabel *Sprachelabel;
  QComboBox *Sprachebox;
  QLabel *Kategorielabel;
  TLookupbox *Kategoriebox;
  QToolButton *Kategorieleerenbutton;
  QLabel *Reserviertlabel;
  TDatumsfeld *Reserviertedit;
  QLabel *Herkunftlabel;
  TLookupbox *Herkunftbox;
  QLabel *Altersstrukturlabel;
  TLookupbox *Altersstrukturbox;
  QToolButton *Altersstrukturleerenbutton;
  QLabel *Schultyplabel;
  TLookupbox *Schultypbox;
  QToolButton *Schultypleerenbutton;
  QLabel *Ansprechpartnerlabel;
  QLineEdit *Ansprechpartneredit;
  QLabel *Gruppenbeschreibunglabel;
  QLineEdit *Gruppenbeschreibungedit;
  QLabel *Landlabel, *Bundeslandlabel, *Bezirklabel;
  TLookupbox *Landbox, *Bundeslandbox, *Bezirkbox;
  QToolButton *Bundeslandleerenbutton, *Bezirkleerenbutton;
  QLabel *Honorarmittellabel;
  TLookupbox *Honorarmittelbox;
  QToolButton *Honorarmittelleerenbutton;
  QCheckBox *Bestaetigtbox, *Ermaessigtbox, *Bezahltbox, *Nichterschienenbox, *Stornobox, *Absagebox;
  QLabel *Bemerkungenlabel, *Bemerkungen2label;
  QPlainTextEdit *Bemerkungenmemo, *Bemerkungen2memo;

  QTabWidget *AdvOfficePager1;
  QWidget *Gruppenseite, *Dokumenteseite, *Splittseite, *Themendetailsseite, *Raumseite, *Besucherseite, *Historieseite;
  QLabel *Themendetailsthema, *Themendetailsenglisch, *Themendetailslabel;
  QPlainTextEdit *Themendetailsmemo;

  QStatusBar *StatusBar1;
  QLabel *Statuspanel[4];

  TFuehrungGuides *Guides = nullptr;
  TFuehrungGruppe *Gruppenteil = nullptr;
  TFuehrungRaeume *Raeume = nullptr;
  TFuehrungBesucher *Besucher = nullptr;
  TFuehrungStatus *Status = nullptr;
  TFuehrungWerkzeuge *Werkzeuge = nullptr;
  TFuehrungDokumente *Dokumentteil = nullptr;

public slots:
  void done(int ergebnis) override;

protected:
  void showEvent(QShowEvent *ereignis) override;

private:
  void aufbauen();
  void verbinden();
  void erstellen(int fuehrung);
  void aktivieren();
  void Sichtbarkeitensetzen();
  void Angebotelistefuellen();
  void Lookupsfuellen();
  void Zeitenanzeigen();
  void Zeitgeber();
  // Reads the tour into the form. eingabenbehalten: what this user typed and has not stored
  // yet stays (a reload of the same tour); otherwise the stored row shows.
  bool Fuehrunglesen(int fuehrung, bool eingabenbehalten = false);
  // The columns take the stored value. vonAnderen: what differs from what the form read is
  // another workstation's (the history starts from it), and an entry of this user's not stored
  // yet stays; otherwise it is what this user's routine wrote. False when the tour could not be
  // read.
  bool Spaltenlesen(const QStringList &spalten, bool vonAnderen);
  // The status line's "Angelegt von … letzte Änderung …".
  void Statusanzeigen();
  // One store of the tour or group row, this user's write wherever it comes from: the changed
  // columns, while the row still holds what the form read (a column that already holds the
  // entry is nobody's change now); with the stamps (stempel) and a history row per column
  // written. The snapshot follows on success; nothing is shown.
  // Entries kept after a conflict wait for the close (MitBehaltenen), as the conflict message
  // tells the user: a store in between leaves them out.
  enum class TSchreiben { Ok, Konflikt, Geloescht, Fehler };
  enum class TZeile { Fuehrung, Gruppe };
  enum class TBehaltene { Warten, Mitschreiben };
  // BeiEingaben: stamped when it writes an entry; Immer: also without one (a change of the tour
  // that no column of its row holds); Nie: never.
  using TStempel = TEintrag::TStempel;
  // Eingaben: the entries it writes get their history rows; Alles: every column changed since the
  // form opened (the close); Keine: none (what the opening derives).
  using TAufzeichnung = TEintrag::TAufzeichnung;
  // folgewerte: the tour's derived columns are computed from the row as stored and written with it.
  // lesen: also with nothing to write the row is read with a lock (a store before an action).
  // After a store of the tour the form shows it as stored: what another workstation stored
  // meanwhile in a column this user did not change is taken (Gespeichertanzeigen).
  TSchreiben zeileschreiben(TZeile zeile, TBehaltene behaltene = TBehaltene::Warten, TStempel stempel = TStempel::BeiEingaben,
                            bool folgewerte = false, TAufzeichnung aufzeichnung = TAufzeichnung::Eingaben, bool lesen = false);
  // Shows the columns of the tour a store took from the row as stored: their fields, the times,
  // the booked guide and the group with its contact panel.
  void Gespeichertanzeigen(const QStringList &spalten);
  // The group's flags that show a default where the address has no value (institution yes,
  // no further processing no); such a default is no entry of the user's.
  static QVariant Gruppenvorgabe(const QString &spalte);
  // The columns of the group this user changed and has not stored yet.
  QSet<QString> Gruppeneingaben() const;
  // His2 when it was taken of the group the form now holds, else none.
  TTablehistory *Gruppenhistorie();
  // Stores what this user typed for the group the form holds, kept entries too, with its
  // history, as a save of that address does.
  TSchreiben Gruppeablegen();
  // The address the form holds was deleted at another workstation (merged into another one):
  // "Die Adresse … wurde inzwischen … gelöscht", what of it this user typed and could not be
  // stored, and the address the tour belongs to now.
  QString Gruppegeloeschttext(bool gespeichert, const QStringList &eingaben);
  // The titles of the group's fields this user typed into.
  QStringList Gruppeneingabetitel() const;
  // A store of the group found it deleted meanwhile: the form drops it, keeps what was typed for
  // the tour, takes the tour's address now and tells the user.
  void Gruppeentfallen();
  // After a merge that gave the tour another group: what this user typed for the old address
  // is stored there (uebrige: not all of it, the other workstation changed some of those fields
  // too); the form takes the new one. The text for the user.
  QString Gruppengewechselt(int alteGruppe, bool uebrige);
  // "Die Führung gehört inzwischen zur Adresse …", and with eingaben that what was typed for the
  // old address (or the rest of it) was stored there.
  QString Gruppenwechseltext(int alteGruppe, int neueGruppe, bool eingaben = true, bool uebrige = false);
  // Tells the user why a store failed and reloads (or closes on a tour deleted meanwhile); after
  // a conflict the form keeps what its user changed where nobody else did.
  void Schreibfehlermelden(TSchreiben ergebnis);
  // The tour itself is gone at another workstation: the form ends (after its caller's message).
  void Geloeschtschliessen();
  // The form ended, or is about to, because its tour is gone (Eigenezeile): it writes nothing more.
  bool beendet() const;
  // A store refused because an address, room booking or topic that the tour was just given has
  // been deleted at another workstation: the tour keeps the link it has stored, the other entries
  // stay. Without this every later store and the close would meet the same refusal.
  void Verweisezuruecknehmen();
  // Another workstation changed the tour: tour and group are merged with the rows as stored now
  // (Konfliktzusammenfuehren), the user is told which fields, and the form shows the result.
  void Konfliktaufloesen();
  // Shows the tour and group buffers in every part of the form.
  void Fuehrunganzeigen();
  // The question of the split propagation; true when the data are to go to the other parts.
  bool Splittfrage(bool DatumoderZeithatsichgeaendert);
  // The writes of the split propagation, in the caller's transaction.
  bool Splittdatenschreiben(bool DatumoderZeithatsichgeaendert, QStringList *nichtuebernommen);
  // The other parts of the split as read now (m_splittteile).
  void Splittteilemerken();
  // Names the columns of other parts that kept another workstation's value.
  void Splittnichtuebernommenmelden(const QStringList &nichtuebernommen);
  void Feldgeaendert(const QString &spalte);
  // Close: the save, one routine per step. What the form holds before it, to go back to when
  // its writes fail (eingaben: also the entries, else only the history and the split parts).
  struct TFormstand {
    TDatensatz fuehrung, gelesen, gruppe, gruppegelesen;
    bool datengeaendert;
    QSet<QString> behalten, gruppebehalten;
    TTablehistory his, his2;
    QHash<int, TDatensatz> splittteile;
  };
  TFormstand Formstand() const;
  void Formstandzuruecksetzen(const TFormstand &stand, bool eingaben = true);
  bool Speichern();
  // End and arrival on the start's day; an end whose time lies before the start's belongs to the
  // next day (a tour past midnight): no row ends before it begins.
  void Zeitsatzausrichten();
  // What keeps the times from being stored (end before start, an arrival after the start the user
  // can correct); empty when they may be.
  QString Zeitenfehler() const;
  // The writes of the close in one transaction: group, tour, derived columns, split parts,
  // reservation, history.
  TSchreiben Speichernschreiben(TStempel stempel, bool datumoderzeit, QStringList &nichtuebernommen);
  // What the user learns after the save went through.
  void Gespeichertmelden(bool gruppeneingaben, const QStringList &nichtuebernommen);
  // The request summary into the row (Fuehrungsanfragenzusammenfassen); false when it could not be read.
  bool Anfragezusammenfassung();

  bool m_geladen = false;
  bool m_geschlossen = false;   // the save went through: the window may close
  bool m_imSchliessen = false;
  // The reservation the tour had when the form opened: a changed tour gives that one up at the
  // close, never one typed in this opening.
  QVariant m_reserviertbeimoeffnen;
  bool Reservierungendet() const;
  TDatensatz m_gelesen;        // the tour as the database held it at the last read or store
  TDatensatz m_gruppegelesen;  // the same for the group
  QSet<QString> m_behalten;       // columns of the tour kept after a conflict, stored by the close
  bool m_gespeichertgeaendert = false;  // a change of this session is stored already
  bool m_direktgespeichert = false;  // a routine of this session posted columns of the tour (Spaltendirektschreiben)
  bool m_zusammenfassunggeaendert = false;  // one of them gave the tour a new summary of its requests or guides
  std::optional<bool> m_splittantwort;  // the close's answer to the split question, asked before its writes
  // The close found the group deleted: the captions of the entries of it that were not stored.
  std::optional<QStringList> m_gruppegeloescht;
  bool m_ankunftgetippt = false;  // the user typed or chose the arrival in this opening
  bool m_ohneSpalte = false;  // a change of the tour that no column of its row holds (visitors, letters, planning)
  QSet<QString> m_gruppebehalten; // the same for the group
  QSet<QString> m_gruppevorgaben; // the group's flags that show Gruppenvorgabe for a stored NULL
  QHash<int, TDatensatz> m_splittteile;  // the parts of the split as the form last read or wrote them
  QString m_schreibfehler;     // why the last store failed
  bool m_schreibfehlerZulang = false;  // it failed for a text longer than its column
  bool m_schreibfehlerBehalten = false; // the form keeps what was typed (TTabelle::eingabenBehalten)
  bool m_schreibfehlerVerweis = false;  // an address or room booking it names was deleted meanwhile
  QTimer *m_uhr = nullptr;
};

// Opens the form on a tour for the windows that open it (tour list, planner, reservations,
// day overview) and does what a cancelled new tour needs: removes it with its dependent rows
// and gives its booking number back when it was the last one drawn here.
TFuehrungsformularergebnis Fuehrungsformularzeigen(QWidget *eltern, int fuehrung, bool neu);
