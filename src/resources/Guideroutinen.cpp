/*
 * Guide-level database routines shared by the guide list and the absence and presence windows.
 * They create a guide with its default values and links, delete a guide, decide the write right,
 * preset the fields of absence rows, and insert many one-day absences or presence periods. Each
 * multi-row write opens a TTransaktion and confirms it only after every insert succeeded. An early
 * return leaves the transaction unconfirmed, so nothing from that call is written. The day inserts
 * first lock the guide's row through Verweisesichern.
 */
#include "Guideroutinen.h"
#include "core/Eintragschreiben.h"
#include "core/Zeilenloeschen.h"
#include "platform/Uhr.h"

#include "core/DatumundZeittools.h"
#include "core/Konfiguration.h"
#include "platform/Datensatz.h"
#include "platform/Tabelle.h"
#include "platform/Verbindung.h"

#include <QSqlQuery>

// --- Guides ---------------------------------------------------------------------------

int Guideanlegen(TVerbindung &v, int benutzernr, int herkunft, const QDateTime &jetzt) {
  TTabelle guides(v, QStringLiteral("guides"));
  if (!guides.oeffnen())
    return 0;
  TDatensatz g = guides.neuerDatensatz();
  g.setzen(QStringLiteral("anrede"), QStringLiteral("Frau"));
  g.setzen(QStringLiteral("deutsch"), 1);
  for (const char *sprache : {"englisch", "franzoesisch", "spanisch", "italienisch", "russisch", "polnisch", "sonstige", "hebräisch"})
    g.setzen(QString::fromUtf8(sprache), 0);
  // A user number of 0 or below stores no creator, so the column stays null.
  g.setzen(QStringLiteral("angelegtvonnutzernr"), benutzernr > 0 ? QVariant(benutzernr) : QVariant());
  g.setzen(QStringLiteral("angelegtam"), jetzt);
  g.setzen(QStringLiteral("letzteaenderung"), jetzt);
  g.setzen(QStringLiteral("nichtanwesend"), 0);
  for (const char *tag : {"mo", "di", "mi", "do", "fr", "sa", "so"})
    g.setzen(QLatin1String(tag), 1);
  g.setzen(QStringLiteral("farbe"), 12615680);  // C08000

  // The transaction opens only after the row has been prepared in memory. The guide insert and its
  // language and origin links then commit together, and any return of 0 before bestaetigen writes
  // none of them.
  TTransaktion transaktion(v);
  if (!transaktion.ok())
    return 0;
  const QVariant neu = guides.einfuegen(g);
  if (!neu.isValid())
    return 0;
  const int guide = neu.toInt();
  // The language is matched as the editor's language list matches it: without regard to case.
  const QVariant deutsch =
      v.einzelwert(QStringLiteral("SELECT zaehler FROM sprachen WHERE LOWER(sprache) = 'deutsch' ORDER BY zaehler LIMIT 1"));
  if (!deutsch.isNull() &&
      v.aendern(QStringLiteral("INSERT INTO guidehostsprachen (guide, sprache) VALUES (?, ?)"), {guide, deutsch.toInt()}) < 0)
    return 0;
  // An origin row with no origin would hide the guide from every origin filter.
  if (herkunft > 0 && v.aendern(QStringLiteral("INSERT INTO herkunftzuordnung (guide, herkunft) VALUES (?, ?)"), {guide, herkunft}) < 0)
    return 0;
  // A failed commit also answers 0, so a caller never gets a key for a guide that was not written.
  return transaktion.bestaetigen() ? guide : 0;
}

TLoeschergebnis Guideloeschen(TVerbindung &v, const TGezeigteZeile &guide) {
  // Topics, offers, origins, languages, absences and presence periods exist only for the guide and
  // go with it; its tours, requests and the user who is the guide keep naming it.
  return Zeilenloeschen(v, {QStringLiteral("guides"), {guide}});
}

// Reads the configured text with its spaces trimmed, so " 17 " gives 17. Text that is no number
// gives 0, which matches no guide key.
int Platzhalterguide() {
  bool ok = false;
  const int n = Konfig.nichtgebuchterGuide.trimmed().toInt(&ok);
  return ok ? n : 0;
}

// The checks run in a fixed order. A guide user is decided by the first test alone: with
// benutzerguidezaehler 5, guide 5 is writable and guide 6 is not, whatever the other rights. The
// placeholder test runs only for users who have the tour write right.
bool Guideschreibbar(int guide) {
  if (guide <= 0)
    return false;
  if (Konfig.benutzerguidezaehler > 0)
    return guide == Konfig.benutzerguidezaehler;
  if (!Konfig.benutzerfuehrungenschreiben)
    return false;
  if (guide == Platzhalterguide() && !Konfig.superuser && !Konfig.benutzerkonfigschreiben)
    return false;
  return true;
}

// --- Absences -------------------------------------------------------------------------

QStringList Abwesenheitswochentage() {
  return {QStringLiteral("Montag"),  QStringLiteral("Dienstag"), QStringLiteral("Mittwoch"), QStringLiteral("Donnerstag"),
          QStringLiteral("Freitag"), QStringLiteral("Samstag"),  QStringLiteral("Sonntag"),  QStringLiteral("jeden Wochentag")};
}

void Abwesenheitwiederholendsetzen(TDatensatz &z) {
  z.setzen(QStringLiteral("wiederholend"), 1);
  z.setzen(QStringLiteral("wochentag"), QStringLiteral("Montag"));
  z.setzen(QStringLiteral("wochentagbeginn"), QTime(8, 0));
  z.setzen(QStringLiteral("wochentagende"), QTime(13, 0));
  z.setzenNull(QStringLiteral("beginn"));
  z.setzenNull(QStringLiteral("ende"));
}

// Existing valid dates are kept; only a missing or invalid beginn or ende becomes today at 00:00.
void Abwesenheiteinmaligsetzen(TDatensatz &z, const QDate &heute) {
  z.setzen(QStringLiteral("wiederholend"), 0);
  z.setzenNull(QStringLiteral("wochentag"));
  z.setzenNull(QStringLiteral("wochentagbeginn"));
  z.setzenNull(QStringLiteral("wochentagende"));
  for (const QString &s : {QStringLiteral("beginn"), QStringLiteral("ende")})
    if (!z.alsDatumZeit(s).isValid())
      z.setzen(s, Wandzeit(heute, QTime(0, 0)));
}

// A template time of 00:00 counts as no time. A template of 00:00 to 00:00 therefore gives 00:00
// to 23:45, while 08:00 to 13:00 is taken over as it is. Without a template both fall back to
// these defaults.
void Abwesenheitvorbelegen(TDatensatz &z, int guide, const TDatensatz *vorlage, const QDate &heute) {
  QTime beginn, ende;
  if (vorlage) {
    beginn = vorlage->alsZeit(QStringLiteral("wochentagbeginn"));
    ende = vorlage->alsZeit(QStringLiteral("wochentagende"));
  }
  // A time of 0 counts as none, as an empty one does.
  if (!beginn.isValid() || beginn == QTime(0, 0))
    beginn = QTime(0, 0);
  if (!ende.isValid() || ende == QTime(0, 0))
    ende = QTime(23, 45);
  z.setzen(QStringLiteral("guidezaehler"), guide);
  z.setzen(QStringLiteral("wiederholend"), 1);
  z.setzen(QStringLiteral("ganztaegig"), 1);
  z.setzen(QStringLiteral("wochentag"), QStringLiteral("Montag"));
  z.setzen(QStringLiteral("wochentagbeginn"), beginn);
  z.setzen(QStringLiteral("wochentagende"), ende);
  z.setzen(QStringLiteral("beginn"), Wandzeit(heute, QTime(0, 0)));
  z.setzen(QStringLiteral("ende"), Wandzeit(heute, QTime(23, 45)));
}

// A guide key of 0 or below answers false without a message. Invalid dates are skipped. A failed
// insert answers false without setting *meldung, so the caller has to supply its own text.
bool Abwesenheitstageanlegen(TVerbindung &v, int guide, const QList<QDate> &tage, QString *meldung) {
  if (guide <= 0)
    return false;
  TTransaktion transaktion(v);
  if (!transaktion.ok())
    return false;
  // The guide is read with a lock first: one deleted at another workstation gets no day.
  if (const QString fehlt = Verweisesichern(v, QStringLiteral("guidezeiten"), {{QStringLiteral("guidezaehler"), guide}}); !fehlt.isEmpty()) {
    if (meldung)
      *meldung = fehlt;
    return false;
  }
  for (const QDate &tag : tage) {
    if (!tag.isValid())
      continue;
    if (v.aendern(QStringLiteral("INSERT INTO guidezeiten (guidezaehler, wiederholend, beginn, ende, ganztaegig) VALUES (?, 0, ?, ?, 1)"),
                  {guide, Wandzeit(tag, QTime(0, 0)), Wandzeit(tag, QTime(23, 45))}) < 0)
      return false;
  }
  return transaktion.bestaetigen();
}

// --- Presence periods -------------------------------------------------------------------

bool Anwesenheitstageanlegen(TVerbindung &v, int guide, const QList<QDate> &tage, const QTime &beginn, const QTime &ende,
                             QString *meldung) {
  if (guide <= 0)
    return false;
  TTransaktion transaktion(v);
  if (!transaktion.ok())
    return false;
  // The guide is read with a lock first: one deleted at another workstation gets no period.
  if (const QString fehlt = Verweisesichern(v, QStringLiteral("guideverfuegbarkeit"), {{QStringLiteral("guidezaehler"), guide}});
      !fehlt.isEmpty()) {
    if (meldung)
      *meldung = fehlt;
    return false;
  }
  for (const QDate &tag : tage) {
    if (!tag.isValid())
      continue;
    if (v.aendern(QStringLiteral("INSERT INTO guideverfuegbarkeit (guidezaehler, datumbegin, datumende) VALUES (?, ?, ?)"),
                  {guide, Wandzeit(tag, beginn.isValid() ? beginn : QTime(0, 0)), Wandzeit(tag, ende.isValid() ? ende : QTime(0, 0))}) < 0)
      return false;
  }
  return transaktion.bestaetigen();
}

// The deletion range is limited to the guide's rows, so a row of another guide among the passed
// rows cannot be deleted.
TLoeschergebnis Anwesenheitenloeschen(TVerbindung &v, int guide, const QList<TGezeigteZeile> &gezeigt) {
  TLoeschauftrag a{QStringLiteral("guideverfuegbarkeit"), gezeigt};
  a.bereich = TBedingung::gleich(QStringLiteral("guidezaehler"), guide);
  return Zeilenloeschen(v, a);
}
