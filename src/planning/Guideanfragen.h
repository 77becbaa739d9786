#pragma once
#include "components/MultiSendMail.h"
#include "platform/Datensatz.h"

#include <QList>
#include <QString>

class QWidget;
class TVerbindung;

// Mails to guides from the tour list: requests whether they can take tours, and duty plans.
// Database text that goes into an HTML mail is escaped. A request to several guides goes as
// blind copies when the user chose so; the duty plan to every active guide always does, so that
// no guide sees the others' addresses without the user deciding it.

// The tokens of one mail: line break and warning word.
struct TMailzeichen {
  bool html = false;
  QString umbruch;
  QString warnwort;
  // A database text as it may stand in the body.
  QString text(const QString &wert) const;
};
// Requests: "<br>" in HTML mode, else a carriage return.
TMailzeichen Anfragezeichen();
// Duty plans: "<br>" in HTML mode, a carriage return for the mail program, else a vertical
// tab followed by a carriage return.
TMailzeichen Dienstplanzeichen();

// The guide speaks the language (found in sprachen without regard to case, and a
// guidehostsprachen row of the guide for it).
bool Guidesprichtsprache(TVerbindung &verbindung, int guide, const QString &sprache);
// The guide leads the topic (a guidethemen row).
bool Guidefuehrtthema(TVerbindung &verbindung, int guide, int themennr);
// The guide may be asked for the tour: leads its topic and, when it has a language, speaks it.
bool Guideeignungpruefen(TVerbindung &verbindung, int guide, int themennr, const QString &sprache);
// Records that the guide was asked for the tour now: one row per tour and guide, a second
// request renews its time. Inside the caller's transaction, which holds the tour read with a
// lock: a tour deleted at another workstation gets no row. False when the tour is gone or the
// write failed; *meldung then gets what to tell the user.
bool Guideanfrageeintragen(TVerbindung &verbindung, int guidezaehler, int Fuehrungszaehler, QString *meldung = nullptr);

// The tour rows the mails read, in the order of the keys; tours no longer there are left out.
QList<TDatensatz> Mailfuehrungenlesen(TVerbindung &verbindung, const QList<int> &fuehrungen);

// One request mail.
struct TGuideanfrage {
  bool ohneNummern = true;   // no acceptance line
  int guide = 0;             // a mail for this guide alone (its qualifying tours), or 0:
  QString empfaenger;        // a mail to these addresses (joined by trenner) with every tour,
  QList<int> guides;         // recording a request for each of these guides
  bool bcc = false;          // the addresses as blind copies (a mail to several guides)
  QString trenner = QStringLiteral(";");
  QString vonText, bisText;  // the list's period as shown
};
// The body of a request over the tours; empty when no tour is taken. *genommen gets the
// tours taken.
QString Guideanfragetext(TVerbindung &verbindung, const TGuideanfrage &anfrage, const QList<TDatensatz> &fuehrungen,
                         QList<int> *genommen = nullptr);
// Builds, sends and, once the mail went out, records the requests. Nothing is sent when no
// tour is taken; a guide without address gets nothing. Returns whether a mail went out.
bool Guideanfragemailen(TVerbindung &verbindung, const TGuideanfrage &anfrage, const QList<TDatensatz> &fuehrungen,
                        QWidget *fenster);

// One duty plan: for one guide (the tours they lead or accompany) or, with alle, every tour
// to every active guide.
struct TDienstplan {
  bool alle = false;
  int guide = 0;
  QString vonText, bisText;
};
struct TDienstplanmail {
  QString empfaenger;
  QString betreff;
  QString text;
  bool bcc = false;
  int fuehrungen = 0;  // tours in the mail
};
TDienstplanmail Dienstplanbauen(TVerbindung &verbindung, const TDienstplan &plan, const QList<TDatensatz> &fuehrungen);
// Builds and sends; a personal plan without tours is not sent. Returns whether a mail went out.
bool Dienstplanmailen(TVerbindung &verbindung, const TDienstplan &plan, const QList<TDatensatz> &fuehrungen, QWidget *fenster);
// The pre-text with its first "<#datumplusN#>" replaced by today plus N days (14 when N is
// not a whole number).
QString Dienstplanvortext(const QString &text);
// Notes as the duty plan shows them.
QString Dienstplanbemerkungen(const QString &bemerkungen);
