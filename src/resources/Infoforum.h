#pragma once
#include "platform/Datensatz.h"

#include <QDate>
#include <QDialog>
#include <QList>

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QToolButton;
class TStatusleiste;
class TVerbindung;

// The notices of a period meant for the logged-in user (by login or full name), for everybody
// ("Jeder") or for nobody in particular; with absender > 0 only that sender's. The whole last
// day counts. Newest last.
QList<TDatensatz> Infosabfragen(TVerbindung &verbindung, const QDate &von, const QDate &bis, int absender = 0);

// "Info-Forum": short messages between the users.
class TInfoforum : public QDialog {
  Q_OBJECT
public:
  explicit TInfoforum(QWidget *eltern = nullptr);

  // Applies the period list's choice and shows the messages.
  void Zeitraumanwenden();
  void anzeigen();
  void neu();
  void loeschen();
  // Writes the edits of the current message; false (reported) when the write failed.
  bool speichern();
  int aktuelleInfo() const;

  QList<TDatensatz> Infos;

  QComboBox *Zeitraumbox = nullptr;
  QDateEdit *Vonedit = nullptr;
  QDateEdit *Bisedit = nullptr;
  QCheckBox *nutzerenabled = nullptr;
  QComboBox *Nutzerliste = nullptr;
  QListWidget *Liste = nullptr;
  QLabel *Absenderlabel = nullptr;
  QLabel *Datumlabel = nullptr;
  QComboBox *Empfaengerbox = nullptr;
  QCheckBox *Wichtigcheck = nullptr;
  QPlainTextEdit *Bemerkungen = nullptr;
  QToolButton *Schliessenknopf = nullptr;
  QToolButton *Neuknopf = nullptr;
  QToolButton *Loeschenknopf = nullptr;
  QAction *ber1 = nullptr;               // "?" → "&Über"
  QAction *Versionshistory1 = nullptr;   // "?" → "&Versionshistory"
  // Panels: 0 the clock, 1 message number/count, 3 the stamp line of the message.
  TStatusleiste *StatusBar = nullptr;

  // Closing writes the edits first; a failed write keeps the window open.
  void reject() override;

private:
  void zeigen(int zeile);
  QList<int> m_nutzer;  // keys of the sender list
  TDatensatz m_vorher;
  bool m_laden = false;
  QVariant m_auswahl;  // period and sender of the messages listed
};
