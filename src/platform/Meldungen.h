#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

// Every message box of the program goes through here, with German buttons.
// Tests install an answerer so that windows run without a person.
enum class Antwort { Ok, Ja, Nein, JaAlle, NeinAlle, Abbrechen };

enum class Meldungsart { Information, Frage, FrageAlle, FrageAbbrechen, Fehler };

struct Meldungsanfrage {
  Meldungsart art;
  QString text;
  QString titel;
  bool mitAbbrechen = false;
  // Own button set (Meldungen::dialog): the answers in the order of the buttons and their captions.
  QList<Antwort> knoepfe = {};
  QStringList knopftitel = {};
  // Long texts the box shows on request ("Details"), in full.
  QString details = {};
};

using Meldungsbeantworter = std::function<Antwort(const Meldungsanfrage &)>;

namespace Meldungen {
// The notice of a failed database statement: "Fehlerhafte SQL-Abfrage.", or the notice of the
// outage while the last statement failed because the server could not be reached.
QString fehlerhafteAbfrage();
// "Die Verbindung zum Datenbankserver ist unterbrochen. …"
QString verbindungUnterbrochen();
// A window whose entries could not be stored because the server is gone asks whether to close
// all the same, giving them up; "&Nein" is the default. True on "&Ja".
bool ausfallSchliessen(QWidget *eltern = nullptr);
// The way out of a window that keeps its user's entries while they cannot be stored
// ("schließen", Escape, the window's close button): schliessenregeln store them and answer
// whether the window may close (at once, without them, when its own row is gone: Eigenezeile).
// Where they failed because the server is gone, their notice of
// the outage is not shown and the user is asked once instead (ausfallSchliessen). True when
// the window may close.
bool schliessenErlaubt(QWidget *fenster, const std::function<bool()> &schliessenregeln);
// "Bitte geben Sie eine gültige Zahl ein.": a number field holds what is no number.
QString ungueltigeZahl();
// "Es wurde kein Eintrag ausgewählt.": an action that needs a selected row or cell has none.
QString keineAuswahl();
// Set by the connection layer after every statement it sent: whether it failed because the
// server could not be reached. While it is set, every box whose text begins with
// "Fehlerhafte SQL-Abfrage." tells of the outage instead.
void datenbankausfallSetzen(bool ausfall);
bool datenbankausfall();
// Information box with one "OK" button.
void hinweis(const QString &text, QWidget *eltern = nullptr);
// The same with details: texts too long for the box itself, shown in full on request.
void hinweisMitDetails(const QString &text, const QString &details, QWidget *eltern = nullptr);
// Error notice (also one "OK"); titel replaces the program's name in the title bar.
void fehler(const QString &text, QWidget *eltern = nullptr, const QString &titel = {});
// Confirmation with "&Ja" and "&Nein"; true only on "&Ja".
bool frage(const QString &text, QWidget *eltern = nullptr);
// "&Ja", "&Nein", "Ja, &alle", "N&ein, alle" and optionally "Abbrechen".
Antwort frageAlle(const QString &text, bool mitAbbrechen = false, QWidget *eltern = nullptr);
// "&Ja", "&Nein", "Abbrechen".
Antwort frageAbbrechen(const QString &text, QWidget *eltern = nullptr);

// A box of the given kind with the given buttons in this order; the captions replace
// the standard ones in order until the list is used up. The first button is the default.
Antwort dialog(const QString &text, Meldungsart art, const QList<Antwort> &knoepfe, const QStringList &titel = {},
               QWidget *eltern = nullptr);

// While one lives, notices (a box with only "OK") wait and are shown when the outermost one
// ends: a write that fails inside a transaction tells of it after the transaction ended, so
// that no box stands open over the rows it still holds locked. Questions are asked at once.
class TAufschub {
public:
  TAufschub();
  ~TAufschub();
  TAufschub(const TAufschub &) = delete;
  TAufschub &operator=(const TAufschub &) = delete;
};

// Installs an answerer (tests); an empty function restores the real boxes.
void beantworterSetzen(Meldungsbeantworter beantworter);
// Texts of the boxes shown since the last call (tests); a box with details gives its text, a
// line break and the details.
QStringList gezeigt();
void gezeigtLeeren();
}
