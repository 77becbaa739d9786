#pragma once
#include "core/Tablehistory.h"
#include "platform/Datensatz.h"
#include "platform/Listenfenster.h"

#include <QHash>
#include <QStringList>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TTMSFalkonGrid;
class TVerbindung;

// Shows the address editor modally on the address (neu: the row was appended just before, so
// closing asks "Daten speichern?"). Answers whether the address was changed.
bool Adresseditoranzeigen(QWidget *eltern, int gruppe, bool neu = false, const QString &hauptadressname = {},
                          int fuehrungsnr = -1);
// Registers the editor with the address routines (Adresseoeffnen).
void Adresseditoranmelden();

// What the editor reaches in other layers; each entry stays empty (its button disabled) until
// that layer registers it.
struct TAdresseditordienste {
  // "E-Mail schreiben": a mail to the address with the subject (may be empty).
  std::function<void(QWidget *fenster, const QString &an, const QString &betreff)> Mailsenden;
};
void Adresseditordienstesetzen(const TAdresseditordienste &dienste);

// "Adressenstammdaten": edits one address with its contact persons, distribution lists,
// categories, billing address and the documents sent to it. The form works on a row buffer
// read by key and saves what the user changed when it closes (close rules below).
class TGruppenstammdaten2 : public TListenfenster {
  Q_OBJECT
public:
  TGruppenstammdaten2(QWidget *owner, int gruppe);

  bool neuerDatensatz = false;
  int fuehrungsnr = -1;
  bool geaendert = false;

  // False when the address could not be read (the window is not shown then).
  bool geladen() const { return m_geladen; }
  int gruppe() const { return m_gruppe; }
  // The label "Ansprechpartnerdatensatz von <name>" above the form (a contact person).
  void Ansprechpartnerlabelsetzen(const QString &hauptadressname);

  // The row as the controls show it now (not saved).
  TDatensatz aktuelleZeile() const;
  // Puts a value into the control of a column (as if the user had typed it).
  void feldSetzen(const QString &spalte, const QVariant &wert);
  QWidget *feld(const QString &spalte) const { return m_felder.value(spalte.toLower()); }

  // The close rules; false keeps the window open.
  bool schliessenPruefen();

  QTabWidget *Seiten;
  QLabel *Ansprechpartnerlabel;
  QRadioButton *Institutionradio;
  QRadioButton *Personradio;
  QLabel *Nummerlabel;
  QPushButton *Anredegenerierenbutton;
  QComboBox *Ortcombo;
  QComboBox *Ortdienstcombo;
  QLabel *Todesdatumlabel;
  QCheckBox *Nichtweiterverarbeiten;
  QCheckBox *Infospost;
  QCheckBox *Infosmail;
  QListWidget *Verteilercheckliste;
  QTreeWidget *Kategorienbaum;
  TTMSFalkonGrid *Ansprechpartnergrid;
  QToolButton *Ansprechpartnerneu;
  QToolButton *Ansprechpartnerloesen;
  QToolButton *Ansprechpartnerbearbeiten;
  QPushButton *Ansprechpartnerauslistebutton;
  QLabel *Tabulabel;
  QLabel *Tabuhinweis;
  QLabel *Kontaktrwplabel;
  QLabel *Kontaktqhvlabel;
  QLabel *Webhinweis;
  QLabel *Angelegtvonlabel;
  QLabel *Hauptdatensatzlabel;
  QPushButton *Verknuepfungloeschenbutton;
  QPushButton *Hauptdatensatzbutton;
  TTMSFalkonGrid *Historiegrid;
  QToolButton *Webschnittstelleknopf;
  QToolButton *Historieknopf;
  QList<QPushButton *> Mailbuttons;      // email, email1dienst, email2dienst
  QList<QPushButton *> Homepagebuttons;  // homepage, homepagedienst

  // Actions.
  void anredeGenerieren();
  void institutionGeklickt();
  void plzVerlassen(bool dienstlich);
  void mailSchreiben(const QString &spalte);
  void homepageOeffnen(const QString &spalte);
  void verteilerGeklickt();
  // The ticks of the distribution lists as stored.
  void verteilerAnzeigen();
  void kategorieGeaendert(QTreeWidgetItem *item);
  void ansprechpartnerNeu();
  void ansprechpartnerBearbeiten(int kontakt = 0);
  void ansprechpartnerLoesen();
  void ansprechpartnerAusListe();
  // Contact key of a grid row (row 1 is the first).
  int ansprechpartnerDerZeile(int zeile) const;
  void verknuepfungLoeschen();
  void hauptdatensatzAendern();
  void webschnittstelle();
  void historie();
  // "&Drucken" / "&Seitenansicht": the address sheet of the shown address.
  void drucken(bool vorschau);
  // Stores what the form shows now (the buttons that store first): the user's entries since the
  // last store with the stamps and a history row each; knopfwerte: columns the action sets
  // besides, entries of this user as well (after a conflict the form shows what is stored
  // there, not the action's value). The address is read with a lock also where nothing is to be
  // written: one deleted at another workstation ends the editor. False when that failed (told).
  bool zwischenspeichern(const QVariantHash &knopfwerte = {});

protected:
  void closeEvent(QCloseEvent *ereignis) override;
  void showEvent(QShowEvent *ereignis) override;
  void changeEvent(QEvent *ereignis) override;
  bool eventFilter(QObject *objekt, QEvent *ereignis) override;

private:
  void aufbauen();
  QWidget *stammdatenseite();
  QWidget *ansprechpartnerseite();
  QWidget *verteilerseite();
  QWidget *detailseite();
  QWidget *rechnungsseite();
  QWidget *historieseite();
  void zeileAnzeigen();
  void zeileAnzeigen(const TDatensatz &zeile);
  void aktivieren();
  void ansprechpartnerFuellen();
  void historieFuellen();
  void titelSetzen();
  void tabuAnzeigen();
  void hauptdatensatzAnzeigen();
  void neuLaden();
  // The change stamps of the row on "Details" and in the status bar.
  void stempelAnzeigen(const TDatensatz &zeile);
  // Whether the invoice address's fields differ from its row as stored.
  bool rechnungGeaendert() const;
  // The invoice address as its fields show it now.
  TDatensatz rechnungAusFeldern() const;
  // Writes the address row z and the invoice address as one save, in one transaction with what
  // weiter adds (display columns, history rows): all of it or nothing. After a refusal because
  // another workstation changed either row both are merged, with the user's entries
  // (eingaben) kept, and the user is told once; an address deleted meanwhile ends the editor.
  bool speichern(const TDatensatz &z, const TDatensatz &eingaben, const std::function<bool(TVerbindung &)> &weiter = {});
  // Merges both rows after a conflict and says so; false when the address cannot be read.
  bool konfliktAufloesen(TDatensatz &zeile, TDatensatz &rechnung);
  void kontextmenue(QWidget *feld, const QPoint &punkt);
  QLineEdit *textfeld(const QString &spalte, QWidget *eltern);
  QComboBox *listenfeld(const QString &spalte, const QString &sql, QWidget *eltern, bool editierbar = false);
  // The small button beside a field that empties its column.
  QToolButton *leerknopf(const QString &spalte, QWidget *eltern);

  int m_gruppe = 0;
  bool m_geladen = false;
  bool m_schreiben = false;
  bool m_geschlossen = false;
  TDatensatz m_gespeichert;   // the row as last read or saved
  TDatensatz m_rechnung;       // the billing row as read
  TDatensatz m_rechnungGespeichert;
  TTablehistory m_historie;
  // The row as the editor opened it, moved only by what other workstations stored: what this
  // user changed in this opening, also where a store before the close moved the history.
  TTablehistory m_eroeffnung;
  QHash<QString, QWidget *> m_felder;            // column (lower case) → control
  QHash<QString, QLineEdit *> m_rechnungsfelder;  // billing column → field
  QStringList Verteiler;                          // list key of each check-list entry
  void ansprechpartnerLesen();  // the read itself
};
