#pragma once
#include <QString>
#include <QStringList>

class QMenu;
class QPoint;
class QWidget;
class TDatenbank;

// The template menus of the data module (Word templates, Excel templates, report layouts,
// mail templates) and what a click on one of their items does. A window sets the record the
// menu works on (Vorlagenkontext, with Popupkontext, Alspdfsenden and Direktdrucken of the
// data module) right before it pops a menu up; the handlers work on those keys only.

struct TVorlagenkontext {
  int fuehrung = 0;  // the tour of the letter or mail (0: none)
  int gruppe = 0;    // the address of an address letter ("sqlgruppen"); for a tour its group is read
  QWidget *fenster = nullptr;  // parent of messages and windows
};
extern TVorlagenkontext Vorlagenkontext;

QMenu *Wordpopup();
QMenu *Excelpopup();
QMenu *FromularFuehrungenpopup();
QMenu *MailPopup();

// The Word template files (.docx, .odt and old .doc/.dot) of "Wordvorlagen", names with "~" left out.
QStringList &Wordvorlagenliste();
void Wordvorlagenlesen();
// Rebuild the menus: Word templates sorted by name, Excel templates and report layouts in
// the order of the folder.
void Wordvorlagenmenuefuellen();
void Excelvorlagenmenuefuellen();
void Formularvorlagenmenuefuellen(const QString &modul);
// Reads the folder of the Word or Excel templates afresh (a template added meanwhile is offered
// at once), makes the folder when it is not there yet, and pops the menu up at ort. Without a
// template the user is told in which folder they are looked for. False when no menu showed.
enum class TVorlagenart { Word, Excel };
bool Vorlagenmenuezeigen(TVorlagenart art, const QPoint &ort, QWidget *fenster = nullptr);
// Rebuilds the mail template menu from Mailempfaengerart, Mailherkunft and Mailangebot;
// the names shown go to the data module's Mailvorlagenliste.
void Mailvorlagenmenuefuellen();
// The keys and names of the mail templates that fit a context (the menu's rule).
struct TMailvorlageneintrag {
  int zaehler = 0;
  QString name;
};
QList<TMailvorlageneintrag> Mailvorlagenwaehlen(const QString &empfaengerart, const QString &herkunft, const QString &angebot);

// The click handlers: the file name of the template (as listed in its folder) or the key of
// the mail template.
void Wordpopuphandler(const QString &dateiname);
void Excelpopuphandler(const QString &dateiname);
void Formularpopuphandler(const QString &dateiname);
void MailPopUpmenuOnclick(int vorlage);

// The mail template filled for a tour and sent to the recipients (separator ";"); the mail is
// recorded in dokumentegesendet once it went out. guide fills the "angefragterGuide_"
// placeholders and makes the mail one to that guide. False when nothing was sent (template or tour missing: the user is told).
bool Mailvorlagesenden(int vorlage, const QString &empfaenger, int fuehrung, int guide = 0, QWidget *fenster = nullptr);
// The mail template filled for a tour with the address of one of its individual visitors
// (besucher) in place of the group, sent to that visitor; not recorded in dokumentegesendet.
bool Einzelbesuchermailsenden(int vorlage, const QString &empfaenger, int fuehrung, int besucher, QWidget *fenster = nullptr);

// Registers the template steps of the data module's start-up (Wordvorlagenlesen,
// Mailvorlagenmenuefuellen).
void Vorlagenmenueseinrichten(TDatenbank &datenbank);
