/*
 * Builds the mail texts that ask guides to take tours and the duty plans that tell them which
 * tours they lead, and sends them. Tour rows come from Mailfuehrungenlesen, which joins each tour
 * with its group, guide, topic, subtopic and age structure. Guideanfragetext and Dienstplanbauen
 * turn those rows into text using a marker set (HTML or plain, line break, warning word) from
 * Anfragezeichen or Dienstplanzeichen, and Schluss appends the configured closing.
 * Guideanfragemailen records each guide and tour pair with Guideanfrageeintragen only after the
 * mail was handed over. All layout choices come from the global Konfig as it stands at call time.
 */
#include "Guideanfragen.h"

#include "components/Briefanreden.h"
#include "core/DatumundZeittools.h"
#include "core/Eintragschreiben.h"
#include "core/Konfiguration.h"
#include "core/Tools.h"
#include "core/Verweise.h"
#include "platform/Meldungen.h"
#include "platform/Uhr.h"
#include "platform/Verbindung.h"
#include "core/Fuehrungsabfragen.h"
#include "tours/Teilnehmerdetails.h"

#include <QRegularExpression>

namespace {

// Seven spaces before each detail line. The subtitle lines use 14 spaces: Einzug (7) plus "Thema:
// " (7) puts the subtitle under the topic's text.
const QString Einzug = QStringLiteral("       ");
// The vertical tab of the mail texts (after the pre-text, before the end text).
const QChar Vtab(0x0B);

// Only these two results count as sent. Any other result makes both senders answer false, and a
// request then records nothing.
bool versandt(TMailergebnis e) { return e == TMailergebnis::Gesendet || e == TMailergebnis::Uebergeben; }

// Formal closing: the duty plan puts one line break before it and the request puts two. The
// informal closing always gets two. The user's name is HTML-escaped in HTML mode.
QString Grussformel(const TMailzeichen &z, bool dienstplan) {
  const QString name = z.text(Konfig.vollstaendigerbenutzername);
  if (Konfig.formaleanrede)
    return (dienstplan ? z.umbruch : z.umbruch + z.umbruch) + QStringLiteral("Mit freundlichen Grüßen") + z.umbruch + name;
  return z.umbruch + z.umbruch + QStringLiteral("Viele Grüße") + z.umbruch + name;
}

// Closing formula and end text in the configured order; the duty plan sets the end text off
// with two vertical tabs, the request with two line breaks.
QString Schluss(const TMailzeichen &z, bool dienstplan) {
  // The greeting exists only when Dienstplan_anrede is set, and the end text only when it is
  // configured. grussformelvortext puts the greeting before the end text, otherwise after it.
  const QString gruss = Konfig.Dienstplan_anrede ? Grussformel(z, dienstplan) : QString();
  const QString abstand = dienstplan ? QString(2, Vtab) : z.umbruch + z.umbruch;
  const QString ende = Konfig.Dienstplan_nachText.isEmpty() ? QString() : abstand + Konfig.Dienstplan_nachText;
  return Konfig.grussformelvortext ? gruss + ende : ende + gruss;
}

// Start date and time, then only the end time, as in "<date> <time> - <time>", bolded in HTML.
// Each of the two flags then adds its own warning line, so a tour with both gets two.
QString Kopfzeile(const TMailzeichen &z, const TDatensatz &f) {
  QString kopf = Datumuhrzeittextbilden(f.alsDatumZeit(QStringLiteral("von"))) + QStringLiteral(" - ") +
                 Uhrzeittextbilden(f.alsDatumZeit(QStringLiteral("bis")));
  if (z.html)
    kopf = QStringLiteral("<b>") + kopf + QStringLiteral("</b>");
  QString text = kopf + z.umbruch;
  if (f.alsBool(QStringLiteral("absage")))
    text += z.warnwort + QStringLiteral(", diese Führung wurde abgesagt.") + z.umbruch;
  if (f.alsBool(QStringLiteral("storno")))
    text += z.warnwort + QStringLiteral(", diese Führung wurde storniert.") + z.umbruch;
  return text;
}

} // namespace

// Escaping happens only for HTML, so a plain mail keeps characters such as < and & as typed.
QString TMailzeichen::text(const QString &wert) const { return html ? wert.toHtmlEscaped() : wert; }

// Plain text uses a bare carriage return as its line break. HTML uses <br> and bolds the warning
// word.
TMailzeichen Anfragezeichen() {
  TMailzeichen z;
  z.html = Konfig.OutlookHTMLMailsversenden;
  z.umbruch = z.html ? QStringLiteral("<br>") : QStringLiteral("\r");
  z.warnwort = z.html ? QStringLiteral("<b>ACHTUNG</b>") : QStringLiteral("ACHTUNG");
  return z;
}

// Starts from the request markers, so the HTML choice and the warning word are the same for both
// kinds of mail.
TMailzeichen Dienstplanzeichen() {
  TMailzeichen z = Anfragezeichen();
  // Neither HTML nor the mail program: the line break of the old word processor before the CR.
  if (!z.html && !Konfig.OutlookueberMapi)
    z.umbruch = QString(Vtab) + QLatin1Char('\r');
  return z;
}

// The language is matched by name, ignoring case, through the guide's language rows. One matching
// row is enough.
bool Guidesprichtsprache(TVerbindung &v, int guide, const QString &sprache) {
  return v.einzelwert(QStringLiteral("SELECT COUNT(*) FROM guidehostsprachen h JOIN sprachen s ON s.zaehler = h.sprache "
                                     "WHERE h.guide = ? AND LOWER(s.sprache) = LOWER(?)"),
                      {guide, sprache})
             .toInt() > 0;
}

// True when the guide has at least one row for this topic in guidethemen.
bool Guidefuehrtthema(TVerbindung &v, int guide, int themennr) {
  return v.einzelwert(QStringLiteral("SELECT COUNT(*) FROM guidethemen WHERE guidenr = ? AND themennr = ?"), {guide, themennr}).toInt() > 0;
}

// The topic is checked first, so a guide without the topic is rejected whatever the language. An
// empty language accepts every guide who leads the topic.
bool Guideeignungpruefen(TVerbindung &v, int guide, int themennr, const QString &sprache) {
  if (!Guidefuehrtthema(v, guide, themennr))
    return false;
  return sprache.isEmpty() || Guidesprichtsprache(v, guide, sprache);
}

// Verweisesichern answers a message naming a missing referenced row, or empty when all exist. When
// the check passes, *meldung is preset to the generic error, because only the following statements
// can still fail. Callers read it only after a false result.
bool Guideanfrageeintragen(TVerbindung &v, int guidezaehler, int Fuehrungszaehler, QString *meldung) {
  const QString fehlt = Verweisesichern(v, QStringLiteral("guideanfragenabsagen"),
                                        {{QStringLiteral("fuehrung"), Fuehrungszaehler}, {QStringLiteral("guide"), guidezaehler}});
  if (meldung)
    *meldung = fehlt.isEmpty() ? Meldungen::fehlerhafteAbfrage() : fehlt;
  if (!fehlt.isEmpty())
    return false;
  const QDateTime jetzt = Uhr::jetzt();
  // An existing row for this tour and guide just gets the new request time. Zero rows changed
  // means there is none yet, so one is inserted. A negative count is a failed statement.
  const int n = v.aendern(QStringLiteral("UPDATE guideanfragenabsagen SET anfrageguide = ? WHERE fuehrung = ? AND guide = ?"),
                          {jetzt, Fuehrungszaehler, guidezaehler});
  if (n < 0)
    return false;
  if (n > 0)
    return true;
  return v.aendern(QStringLiteral("INSERT INTO guideanfragenabsagen (guide, fuehrung, anfrageguide) VALUES (?, ?, ?)"),
                   {guidezaehler, Fuehrungszaehler, jetzt}) == 1;
}

// One query per key, in the given order. A key with no tour adds no row. The left joins keep tours
// without a group, guide or topic, with nulls in those columns. gebuchtvon takes the organisation
// for institutions and the name otherwise.
QList<TDatensatz> Mailfuehrungenlesen(TVerbindung &v, const QList<int> &fuehrungen) {
  QList<TDatensatz> zeilen;
  for (int f : fuehrungen)
    zeilen += v.zeilen(
        QStringLiteral(
            "SELECT f.zaehler, f.von, f.bis, f.absage, f.storno, f.gruppenbeschreibung, f.ansprechpartner AS fuehrungenansprechpartner, "
            "f.sprache, f.treffpunkt, f.themennr, f.subthema, f.teilnehmerzahl, f.bemerkungen, f.honorar, f.gesplittetvon, "
            "f.kategorie AS fuehrungskategorie, g.institution, g.organisation, g.name, g.vorname, g.kategorie, g.telefon, g.handy, "
            "g.strasse, g.ort, g.strassedienst, g.ortdienst, g.ansprechpartner, "
            "IF(g.institution = 1, g.organisation, g.name) AS gebuchtvon, gu.zaehler AS guideszaehler, gu.vorname AS guidevorname, "
            "gu.name AS guidename, gu.anrede AS guideanrede, t.thema, u.kurztitel, u.titel AS untertitel, a.name AS altersstruktur "
            "FROM fuehrungen f LEFT JOIN gruppen g ON g.zaehler = f.gruppennr LEFT JOIN guides gu ON gu.zaehler = f.guidenr "
            "LEFT JOIN themen t ON t.zaehler = f.themennr LEFT JOIN unterthemen u ON u.zaehler = f.subthema "
            "LEFT JOIN fuehrungenaltersstruktur a ON a.zaehler = f.fuehrungenaltersstruktur WHERE f.zaehler = ?"),
        {f});
  return zeilen;
}

// --- Requests ---------------------------------------------------------------------------

QString Guideanfragetext(TVerbindung &v, const TGuideanfrage &a, const QList<TDatensatz> &fuehrungen, QList<int> *genommen) {
  // With a guide key, the guide row is read for the salutation; a missing guide gives an empty
  // text. Without one (several recipients), every tour is listed with no salutation and no
  // filtering.
  const TMailzeichen z = Anfragezeichen();
  TDatensatz guide;
  if (a.guide > 0) {
    const QList<TDatensatz> g =
        v.zeilen(QStringLiteral("SELECT anrede, name, vorname FROM guides WHERE zaehler = ?"), {a.guide});
    if (g.isEmpty())
      return {};
    guide = g.first();
  }
  QString text;
  int anzahl = 0;
  for (const TDatensatz &f : fuehrungen) {
    const int fuehrung = f.alsInt(QStringLiteral("zaehler"));
    if (a.guide > 0) {
      // Tours the guide is not suited for are skipped silently and do not reach *genommen, so no
      // request is recorded for them.
      if (!Guideeignungpruefen(v, a.guide, f.alsInt(QStringLiteral("themennr")), f.alsText(QStringLiteral("sprache"))))
        continue;
      // The salutation goes only before the first listed tour (anzahl still 0), followed by two
      // vertical tabs and two line breaks.
      if (anzahl == 0 && Konfig.Dienstplan_anrede)
        text += z.text(Briefanredeermitteln(guide.alsText(QStringLiteral("anrede")), guide.alsText(QStringLiteral("name")),
                                            guide.alsText(QStringLiteral("vorname")), Konfig.formaleanrede)) +
                QString(2, Vtab) + z.umbruch + z.umbruch;
    }
    ++anzahl;
    if (genommen)
      *genommen << fuehrung;
    text += Kopfzeile(z, f);
    text += Einzug + QStringLiteral("Angebotsnr.: ") + QString::number(fuehrung) + z.umbruch;
    text += Einzug + QStringLiteral("Gruppe: ") + z.text(f.alsText(QStringLiteral("gebuchtvon"))) + z.umbruch;
    if (const QString k = f.alsText(QStringLiteral("fuehrungskategorie")); !k.isEmpty())
      text += Einzug + QStringLiteral("Kategorie: ") + z.text(k) + z.umbruch;
    if (const QString p = f.alsText(QStringLiteral("ansprechpartner")); !p.isEmpty())
      text += Einzug + QStringLiteral("Ansprechpartner: ") + z.text(p) + z.umbruch;
    text += Einzug + QStringLiteral("Sprache: ") + z.text(f.alsText(QStringLiteral("sprache"))) + z.umbruch;
    text += Einzug + QStringLiteral("Thema: ") + z.text(f.alsText(QStringLiteral("thema"))) + z.umbruch;
    // The subtitle line appears only when a subtopic joined.
    if (!f.istNull(QStringLiteral("untertitel")))
      text += QString(14, QLatin1Char(' ')) + z.text(f.alsText(QStringLiteral("untertitel"))) + z.umbruch;
    text += Einzug + QStringLiteral("Teilnehmer: ") + f.alsText(QStringLiteral("teilnehmerzahl")) + z.umbruch;
    if (const QString b = f.alsText(QStringLiteral("bemerkungen")); !b.isEmpty())
      text += Einzug + QStringLiteral("Bemerkungen: ") + z.text(b) + z.umbruch;
    // Only a mail to one guide can name the guide in the number.
    if (!a.ohneNummern && a.guide > 0)
      text += QStringLiteral("Bei Annahme dieser Führung bitte diese Nummer angeben: ") + QString::number(fuehrung) + QStringLiteral("-") +
              QString::number(a.guide);
    // Ends the acceptance-number line, which has no break of its own, and leaves a blank line
    // between tours. Example acceptance number: tour 512 for guide 7 reads "512-7".
    text += z.umbruch;
  }
  // No tour passed the filter, so there is nothing to send. The caller then returns false without
  // mailing.
  if (anzahl == 0)
    return {};
  return text + Schluss(z, false);
}

bool Guideanfragemailen(TVerbindung &v, const TGuideanfrage &a, const QList<TDatensatz> &fuehrungen, QWidget *fenster) {
  QString empfaenger = a.empfaenger;
  QList<int> guides = a.guides;
  // A mail to several guides goes as the user chose in the guide choice; one to a single guide
  // has nobody to hide.
  bool bcc = a.bcc;
  // A single-guide request replaces the given recipients and guide list with that guide's stored
  // address. If the address is empty, nothing is sent.
  if (a.guide > 0) {
    empfaenger = v.einzelwert(QStringLiteral("SELECT email FROM guides WHERE zaehler = ?"), {a.guide}).toString().trimmed();
    guides = {a.guide};
    bcc = false;
  }
  if (empfaenger.isEmpty())
    return false;
  QList<int> genommen;
  const QString text = Guideanfragetext(v, a, fuehrungen, &genommen);
  if (text.isEmpty())
    return false;
  const QString betreff = QStringLiteral("Anfrage Führungen vom ") + a.vonText + QStringLiteral(" bis zum ") + a.bisText;
  // A mail that was not handed over returns false before any row is written.
  if (!versandt(Mailsenden(empfaenger, betreff, text, a.trenner, bcc, nullptr, fenster)))
    return false;
  // Recorded once the mail is out: a request that never left is no request. The mail went out
  // for every tour it lists; only one deleted at another workstation meanwhile gets no row.
  QString meldung;
  {
    // All request rows go in one transaction, so a failed statement leaves none of them.
    TTransaktion t(v);
    bool ok = t.ok();
    QSet<int> weg, wegguides;
    for (int g : std::as_const(guides))
      for (int f : std::as_const(genommen)) {
        // After a failure, everything else is skipped. Guide keys of zero or less are ignored. A
        // tour or guide already found missing is skipped, so it produces no further messages.
        if (!ok || g <= 0 || weg.contains(f) || wegguides.contains(g))
          continue;
        QString fehlt;
        if (Guideanfrageeintragen(v, g, f, &fehlt))
          continue;
        // A failed statement ends the whole; a tour or guide that is gone only its own rows.
        ok = !v.transaktionFehlgeschlagen();
        // A message naming the guides table means the guide is gone, so its remaining tours are
        // skipped. Any other message marks the tour as gone for the remaining guides.
        if (fehlt == Verweismeldung(QStringLiteral("guides")))
          wegguides.insert(g);
        else
          weg.insert(f);
        meldung = fehlt;
      }
    // A failed statement or commit replaces any missing-row message with the generic error,
    // because then nothing was recorded.
    if (!ok || !t.bestaetigen())
      meldung = Meldungen::fehlerhafteAbfrage();
  }
  if (!meldung.isEmpty())
    Meldungen::fehler(meldung, fenster);
  // True because the mail went out, even when recording failed. That failure is only reported to
  // the user.
  return true;
}

// --- Duty plans -------------------------------------------------------------------------

QString Dienstplanvortext(const QString &text) {
  // Only the first "<#datumplus N#>" is replaced, by today plus N days in dd.MM.yyyy. A value that
  // is not a number means 14 days, and a marker without "#>" leaves the text unchanged. Example:
  // "<#datumplus 7#>" becomes the date seven days after today.
  const QString anfang = QStringLiteral("<#datumplus");
  const qsizetype a = text.indexOf(anfang);
  if (a < 0)
    return text;
  const qsizetype e = text.indexOf(QStringLiteral("#>"), a + anfang.size());
  if (e < 0)
    return text;
  bool zahl = false;
  int tage = text.mid(a + anfang.size(), e - a - anfang.size()).trimmed().toInt(&zahl);
  if (!zahl)
    tage = 14;
  return text.left(a) + Uhr::heute().addDays(tage).toString(QStringLiteral("dd.MM.yyyy")) + text.mid(e + 2);
}

// Puts a line break before the first occurrence of each of the two phrases, then cuts everything
// from "Mobilfunknummer" onward. The second search runs on the already changed text.
QString Dienstplanbemerkungen(const QString &bemerkungen) {
  QString b = bemerkungen;
  for (const QString &wort : {QStringLiteral("Durchschnittsalter"), QStringLiteral("Ansprechpartner der Gruppe")}) {
    const qsizetype i = b.indexOf(wort);
    if (i >= 0)
      b.insert(i, QLatin1Char('\n'));
  }
  const qsizetype m = b.indexOf(QStringLiteral("Mobilfunknummer"));
  if (m >= 0)
    b = b.left(m);
  return b;
}

TDienstplanmail Dienstplanbauen(TVerbindung &v, const TDienstplan &plan, const QList<TDatensatz> &fuehrungen) {
  TDienstplanmail m;
  const TMailzeichen z = Dienstplanzeichen();
  const TDienstplanfelder &d = Konfig.Dienstplanfelder;
  QString text;
  // For a single guide, a missing guide row returns an empty mail, which Dienstplanmailen rejects.
  // Its address becomes the recipient.
  if (!plan.alle) {
    const QList<TDatensatz> g = v.zeilen(QStringLiteral("SELECT anrede, name, vorname, email FROM guides WHERE zaehler = ?"), {plan.guide});
    if (g.isEmpty())
      return m;
    m.empfaenger = g.first().alsText(QStringLiteral("email")).trimmed();
    if (Konfig.Dienstplan_anrede)
      text += z.text(Briefanredeermitteln(g.first().alsText(QStringLiteral("anrede")), g.first().alsText(QStringLiteral("name")),
                                          g.first().alsText(QStringLiteral("vorname")), Konfig.formaleanrede)) +
              z.umbruch + z.umbruch;
  }
  // The pre-text is followed by a single vertical tab, which separates it from the tours.
  if (!Konfig.Dienstplan_vorText.isEmpty())
    text += Dienstplanvortext(Konfig.Dienstplan_vorText) + Vtab;

  const QString platzhalter = Konfig.nichtgebuchterGuide;
  // Adds an indented line only when the value is non-empty, unless auchLeer forces it. The value
  // is escaped in HTML mode; the label is not.
  auto detail = [&](const QString &label, const QString &wert, bool auchLeer = false) {
    if (auchLeer || !wert.isEmpty())
      text += Einzug + label + z.text(wert) + z.umbruch;
  };
  for (const TDatensatz &f : fuehrungen) {
    const int fuehrung = f.alsInt(QStringLiteral("zaehler"));
    // For a single guide, a tour counts when that guide is booked on it or Guidezuordnungpruefen
    // confirms an assignment. Only counted tours raise m.fuehrungen.
    if (!plan.alle && f.alsInt(QStringLiteral("guideszaehler")) != plan.guide && !Guidezuordnungpruefen(v, plan.guide, fuehrung))
      continue;
    ++m.fuehrungen;
    const bool institution = f.alsBool(QStringLiteral("institution"));
    if (d.Datum)
      text += Kopfzeile(z, f);
    else {
      if (f.alsBool(QStringLiteral("absage")))
        text += z.warnwort + QStringLiteral(", diese Führung wurde abgesagt.") + z.umbruch;
      if (f.alsBool(QStringLiteral("storno")))
        text += z.warnwort + QStringLiteral(", diese Führung wurde storniert.") + z.umbruch;
    }
    detail(QStringLiteral("Angebotsnr.: "), QString::number(fuehrung), true);
    if (d.Gruppenname) {
      const QString beschreibung = f.alsText(QStringLiteral("gruppenbeschreibung"));
      // Without a group description, the group line shows the organisation for institutions or the
      // composed name, even when empty. With a description, the booker's name follows on its own
      // line.
      if (beschreibung.isEmpty()) {
        detail(QStringLiteral("Gruppe: "),
               institution ? f.alsText(QStringLiteral("organisation"))
                           : Namevornamebilden(f.alsText(QStringLiteral("name")), f.alsText(QStringLiteral("vorname"))),
               true);
      } else {
        detail(QStringLiteral("Gruppe: "), beschreibung);
        detail(QStringLiteral("gebucht von / Name: "), f.alsText(QStringLiteral("name")));
      }
    }
    if (d.Kategorie)
      detail(QStringLiteral("Kategorie: "), f.alsText(QStringLiteral("kategorie")));
    if (d.Ansprechpartner) {
      QString p = f.alsText(QStringLiteral("fuehrungenansprechpartner"));
      // Everything from the first "(" on is dropped from the tour's contact person. Example:
      // "Meier (Sekretariat)" becomes "Meier ".
      if (const qsizetype k = p.indexOf(QLatin1Char('(')); k >= 0)
        p = p.left(k);
      detail(QStringLiteral("Ansprechpartner: "), p);
    }
    if (d.Telefonnr)
      detail(QStringLiteral("Telefonnr.: "), f.alsText(QStringLiteral("telefon")));
    if (d.Handynr)
      detail(QStringLiteral("Handy: "), f.alsText(QStringLiteral("handy")));
    if (d.Strasse)
      detail(QStringLiteral("Strasse: "), f.alsText(institution ? QStringLiteral("strassedienst") : QStringLiteral("strasse")));
    if (d.Ort)
      detail(QStringLiteral("Ort: "), f.alsText(institution ? QStringLiteral("ortdienst") : QStringLiteral("ort")));
    if (d.Sprache)
      detail(QStringLiteral("Sprache: "), f.alsText(QStringLiteral("sprache")));
    if (d.Treffpunkt)
      detail(QStringLiteral("Treffpunkt: "), f.alsText(QStringLiteral("treffpunkt")));
    if (d.altersstruktur)
      detail(Konfig.FuehrungAltersstrukturFeldname + QStringLiteral(": "), f.alsText(QStringLiteral("altersstruktur")), true);
    if (d.Thema) {
      detail(QStringLiteral("Thema: "), f.alsText(QStringLiteral("thema")));
      if (!f.istNull(QStringLiteral("untertitel"))) {
        const QString kurz = f.alsText(QStringLiteral("kurztitel"));
        text += QString(14, QLatin1Char(' ')) + z.text(kurz.isEmpty() ? f.alsText(QStringLiteral("untertitel")) : kurz) + z.umbruch;
      }
    }
    if (d.teilnehmerzahl)
      detail(QStringLiteral("Teilnehmer: "), f.alsText(QStringLiteral("teilnehmerzahl")));
    if (d.Bemerkungen) {
      QString b = Dienstplanbemerkungen(f.alsText(QStringLiteral("bemerkungen")));
      // Escape first, then turn the inserted line breaks into the mail's break, so the <br> tags
      // themselves are not escaped.
      b = z.text(b).replace(QLatin1Char('\n'), z.umbruch);
      if (!b.isEmpty())
        text += Einzug + QStringLiteral("Bemerkungen: ") + b + z.umbruch;
    }
    if (d.Honorar && !f.istNull(QStringLiteral("honorar")))
      detail(QStringLiteral("Honorar: "), Preistextbilden(f.alsDouble(QStringLiteral("honorar"))));
    if (d.gebuchterGuide) {
      // The guide key is compared as text with the configured placeholder guide. An empty setting
      // never matches, so every tour then shows its booked guide.
      if (f.alsText(QStringLiteral("guideszaehler")) == platzhalter && !platzhalter.isEmpty())
        text += Einzug + QStringLiteral("offene Führung, kein Guide zugeordnet") + z.umbruch;
      else {
        const QString vorname = f.alsText(QStringLiteral("guidevorname"));
        // The first name is used when present, otherwise the guide's salutation.
        detail(QStringLiteral("gebuchter Guide: "),
               (vorname.isEmpty() ? f.alsText(QStringLiteral("guideanrede")) : vorname) + QStringLiteral(" ") +
                   f.alsText(QStringLiteral("guidename")),
               true);
      }
    }
    QStringList weitere;
    // Further guides from guidefuehrungen are listed in their insertion order, for every tour and
    // without a field switch. The line disappears when there are none.
    for (const TDatensatz &g : v.zeilen(QStringLiteral("SELECT g.vorname, g.name FROM guidefuehrungen gf JOIN guides g ON g.zaehler = gf.guide "
                                                       "WHERE gf.fuehrung = ? ORDER BY gf.zaehler"),
                                        {fuehrung}))
      weitere << g.alsText(QStringLiteral("vorname")) + QStringLiteral(" ") + g.alsText(QStringLiteral("name"));
    detail(QStringLiteral("weitere Guides: "), weitere.join(QStringLiteral(", ")));
    const int gesplittet = f.alsInt(QStringLiteral("gesplittetvon"));
    // The split parts are all tours sharing gesplittetvon, ordered by start time. The hint needs
    // at least two parts; the count includes parts without a guide, but only parts with a guide
    // get a numbered line.
    if (d.Gesplittet && gesplittet > 0) {
      const QList<TDatensatz> teile = v.zeilen(QStringLiteral("SELECT g.zaehler AS guide, g.name, g.vorname FROM fuehrungen f "
                                                              "LEFT JOIN guides g ON g.zaehler = f.guidenr WHERE f.gesplittetvon = ? "
                                                              "ORDER BY f.von, f.zaehler"),
                                               {gesplittet});
      if (teile.size() >= 2) {
        detail(QStringLiteral("Hinweis: "), QStringLiteral("Diese Gruppe wurde in %1 Teile aufgesplittet.").arg(teile.size()));
        int k = 0;
        for (const TDatensatz &t : teile)
          if (!t.istNull(QStringLiteral("guide")))
            text += Einzug + QString::number(++k) + QStringLiteral(". Guide: ") +
                    z.text(Namevornamebilden(t.alsText(QStringLiteral("name")), t.alsText(QStringLiteral("vorname")), true)) + z.umbruch;
      }
    }
    text += z.umbruch;
  }
  text += Schluss(z, true);
  m.text = text;
  // The overview goes to every guide address that Guidemailadressenermitteln returns.
  if (plan.alle) {
    m.betreff = QStringLiteral("Übersicht der Führungen im Zeitraum vom ") + plan.vonText + QStringLiteral(" bis zum ") + plan.bisText;
    m.empfaenger = Guidemailadressenermitteln();
    // Every active guide, with no choice offered: as blind copies, so that no guide's address
    // goes to all the others unasked (the user may still move them in the compose window).
    m.bcc = true;
  } else {
    // The subject word depends on the configured institution: one institution gets "Dienstplan",
    // every other gets "Auftragsdisposition".
    m.betreff = (Einrichtunglesen() == QLatin1String("Kestrafon") ? QStringLiteral("Dienstplan vom ") : QStringLiteral("Auftragsdisposition vom ")) +
                plan.vonText + QStringLiteral(" bis zum ") + plan.bisText;
    // When the guide has no address, a prompt text fills the recipient field for the user to
    // replace.
    if (m.empfaenger.isEmpty())
      m.empfaenger = QStringLiteral("Bitte hier die E-Mailadresse(n) eintragen!");
  }
  return m;
}

bool Dienstplanmailen(TVerbindung &v, const TDienstplan &plan, const QList<TDatensatz> &fuehrungen, QWidget *fenster) {
  const TDienstplanmail m = Dienstplanbauen(v, plan, fuehrungen);
  // An empty text, or a single-guide plan with no counted tour, sends nothing and answers false.
  if (m.text.isEmpty() || (!plan.alle && m.fuehrungen == 0))
    return false;
  // Recipients are separated by ";". Only a sent or handed-over result counts as success.
  return versandt(Mailsenden(m.empfaenger, m.betreff, m.text, QStringLiteral(";"), m.bcc, nullptr, fenster));
}
