#include "Rechnungslauf.h"

#include "ExportSchnittstelleNewsystem.h"
#include "addresses/Adressroutinen.h"
#include "components/Briefe.h"
#include "components/Platzhalter.h"
#include "core/Datenbanken.h"
#include "core/Konfiguration.h"
#include "core/Tools.h"
#include "platform/Uhr.h"
#include "platform/Verbindung.h"
#include "core/Preise.h"
#include "platform/Bedingung.h"
#include "platform/Meldungen.h"
#include "platform/Loeschstelle.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>

bool Zahlungsartistrechnung(const QString &zahlungsart) { return zahlungsart.toLower() == QLatin1String("rechnung"); }

std::optional<int> Exportdateinummerziehen(TVerbindung &v, const QString &konfiguriert) {
  bool zahl = false;
  int vorgabe = konfiguriert.trimmed().toInt(&zahl);
  if (!zahl || vorgabe < 1)
    vorgabe = 1;
  bool neuGezogen = false;
  for (int versuch = 0; versuch < 3; ++versuch) {
    // Raise, increment and read as one unit; LAST_INSERT_ID(expr) keeps the value for this
    // session alone.
    const std::optional<qint64> wert = v.ziehen(QStringLiteral("UPDATE einstellungen SET exportdateinummer = "
                                                               "LAST_INSERT_ID(GREATEST(COALESCE(exportdateinummer, 0), ?) + 1) LIMIT 1"),
                                                {vorgabe});
    if (!wert) {
      // Cut off by a lost connection: once more on the new one.
      if (v.letzterFehlerAusfall() && !neuGezogen) {
        neuGezogen = true;
        continue;
      }
      return std::nullopt;
    }
    if (*wert == 0) {
      if (v.aendern(QStringLiteral("INSERT INTO einstellungen (buchungsnr, exportdateinummer) SELECT 0, NULL FROM DUAL "
                                   "WHERE NOT EXISTS (SELECT 1 FROM einstellungen)")) < 0)
        return std::nullopt;
      continue;
    }
    if (*wert < 2)
      return std::nullopt;  // a file number is 1 or more
    return static_cast<int>(*wert - 1);
  }
  return std::nullopt;
}

int Exportdateinummerzuruecknehmen(TVerbindung &v, int gezogen) {
  return v.aendern(QStringLiteral("UPDATE einstellungen SET exportdateinummer = ? WHERE exportdateinummer = ? LIMIT 1"),
                   {gezogen, gezogen + 1});
}

QString Rechnungslaufmeldung(int anzahl, int anderswo) {
  QString text = anzahl == 1 ? QStringLiteral("Es wurde 1 Rechnung erstellt.") : QStringLiteral("Es wurden %1 Rechnungen exportiert.").arg(anzahl);
  if (anderswo == 1)
    text += QStringLiteral("\r1 Führung des Zeitraums wurde inzwischen von einem Rechnungslauf an einem anderen Arbeitsplatz exportiert.");
  else if (anderswo > 1)
    text += QStringLiteral("\r%1 Führungen des Zeitraums wurden inzwischen von einem Rechnungslauf an einem anderen Arbeitsplatz exportiert.")
                .arg(anderswo);
  return text;
}

namespace {

const QString kKeineRechnung = QStringLiteral("\nEs wurde keine Rechnung exportiert.");

// The named lock a run holds while it goes: a run whose lock is free has ended, one way or another.
QString laufsperre(int nummer) { return QStringLiteral("exportlauf.%1").arg(nummer); }

// Ends a run in the database, in one transaction: with its file complete the claimed tours take
// the stamps kept for them, otherwise the claims are released. False on a database error (the
// run then stays for the next one to settle).
bool laufbeenden(TVerbindung &v, int nummer, bool exportiert) {
  const TLoeschstelle loeschstelle;
  TTransaktion t(v);
  const QString sql = exportiert ? QStringLiteral("UPDATE fuehrungen SET exportiert = exportvormerkung, exportlauf = NULL, "
                                                  "exportvormerkung = NULL WHERE exportlauf = ?")
                                 : QStringLiteral("UPDATE fuehrungen SET exportlauf = NULL, exportvormerkung = NULL WHERE exportlauf = ?");
  return t.ok() && v.aendern(sql, {nummer}) >= 0 && v.aendern(QStringLiteral("DELETE FROM exportlaeufe WHERE nummer = ?"), {nummer}) >= 0 &&
         t.bestaetigen();
}

// Runs that never finished (the server went away, the program ended): one whose file is
// complete counts as exported, any other gives its tours free. A run that still goes holds its
// lock and is left alone. False on a database error.
bool offeneLaeufeabschliessen(TVerbindung &v) {
  QSqlQuery q = v.neueAbfrage();
  if (!v.ausfuehren(q, QStringLiteral("SELECT nummer, datei, begonnen, buchungen FROM exportlaeufe ORDER BY nummer")))
    return false;
  QList<TDatensatz> laeufe;
  while (q.next())
    laeufe << datensatzAusAbfrage(q);
  for (const TDatensatz &lauf : std::as_const(laeufe)) {
    const int nummer = lauf.alsInt(QStringLiteral("nummer"));
    TServersperre sperre(v, laufsperre(nummer), 0);
    if (!sperre.ok())
      continue;
    const bool vollstaendig =
        !lauf.istNull(QStringLiteral("buchungen")) &&
        TExportNewSystem::Dateivollstaendig(lauf.alsText(QStringLiteral("datei")), QString::number(nummer),
                                            lauf.alsDatumZeit(QStringLiteral("begonnen")), lauf.alsInt(QStringLiteral("buchungen")));
    if (!laufbeenden(v, nummer, vollstaendig))
      return false;
  }
  return true;
}

// The tours a run invoices: confirmed, and paid by invoice or not come.
const QString kRechnungsfaellig =
    QStringLiteral("bestaetigt = 1 AND (nichterschienen = 1 OR BINARY LOWER(zahlungsart) = 'rechnung')");

// Claims the tours of the list that are still open and qualify for this run, one statement per
// block, in one transaction.
bool beanspruchen(TVerbindung &v, int nummer, const QVariantList &liste, const QDateTime &stempel) {
  TTransaktion t(v);
  if (!t.ok())
    return false;
  for (const TBedingung &b : TBedingung::inBloecken(QStringLiteral("zaehler"), liste))
    if (v.aendern(QStringLiteral("UPDATE fuehrungen SET exportlauf = ?, exportvormerkung = ? WHERE ") + b.sql() +
                      QStringLiteral(" AND exportiert IS NULL AND exportlauf IS NULL AND ") + kRechnungsfaellig,
                  QVariantList{nummer, stempel} + b.werte()) < 0)
      return false;
  return t.bestaetigen();
}

// The other parts of the split families whose tour this run took count as invoiced with it (its
// total covers the booking): claimed too, with date and time. koepfe[i] is the tour taken of
// familien[i].
bool familienBeanspruchen(TVerbindung &v, int nummer, const QVariantList &familien, const QVariantList &koepfe, const QDateTime &stempel) {
  constexpr int kBlock = 2000;
  for (qsizetype anfang = 0; anfang < familien.size(); anfang += kBlock) {
    const TBedingung b = TBedingung::in(QStringLiteral("gesplittetvon"), familien.mid(anfang, kBlock))
                             .und(TBedingung::in(QStringLiteral("zaehler"), koepfe.mid(anfang, kBlock)).nicht());
    if (v.aendern(QStringLiteral("UPDATE fuehrungen SET exportlauf = ?, exportvormerkung = ? WHERE ") + b.sql() +
                      QStringLiteral(" AND exportiert IS NULL AND (exportlauf IS NULL OR exportlauf = ?)"),
                  QVariantList{nummer, stempel} + b.werte() + QVariantList{nummer}) < 0)
      return false;
  }
  return true;
}

} // namespace

// How many of these tours qualify but another run took: stamped as exported, or claimed by a
// run that is not this one. -1 on a database error.
int anderswoExportiert(TVerbindung &v, int nummer, const QVariantList &liste) {
  int anzahl = 0;
  for (const TBedingung &b : TBedingung::inBloecken(QStringLiteral("zaehler"), liste)) {
    const QVariant n = v.einzelwert(QStringLiteral("SELECT COUNT(*) FROM fuehrungen WHERE ") + b.sql() + QStringLiteral(" AND ") +
                                        kRechnungsfaellig + QStringLiteral(" AND (exportiert IS NOT NULL OR exportlauf <> ?)"),
                                    b.werte() + QVariantList{nummer});
    if (n.isNull())
      return -1;
    anzahl += n.toInt();
  }
  return anzahl;
}

TRechnungslaufergebnis Rechnungslaufausfuehren(TVerbindung &v, const QList<int> &fuehrungen, bool nurdatei, QWidget *fenster,
                                               const QSet<int> &offenGezeigt) {
  TRechnungslaufergebnis e;
  // Whole seconds: the moment is kept with the run and stands in the file's header.
  const QDateTime uhr = Uhr::jetzt();
  const QDateTime jetzt = Wandzeit(uhr.date(), QTime(uhr.time().hour(), uhr.time().minute(), uhr.time().second()));
  const QDateTime heute = Wandzeit(jetzt.date(), QTime(0, 0));
  const auto scheitern = [&e](const QString &grund) {
    e.ok = false;
    e.fehler = grund;
    e.anzahl = 0;
    e.fuehrungen.clear();
    return e;
  };
  if (!offeneLaeufeabschliessen(v))
    return scheitern(Meldungen::fehlerhafteAbfrage() + kKeineRechnung);
  const auto nummer = Exportdateinummerziehen(v, Konfig.ExportNewSystemlaufendeDateinummer);
  if (!nummer)
    return scheitern(Meldungen::fehlerhafteAbfrage() + kKeineRechnung);
  e.dateinummer = QString::number(*nummer);
  TExportNewSystem schreiber(v, {Konfig.ExportNewSystemAblagePfad, e.dateinummer, Konfig.ExportNewSystemFaelligkeitinTagen,
                                 Konfig.ExportNewSystemKostentraeger},
                             jetzt);
  e.datei = schreiber.dateiname();
  const QString dateifehler = QStringLiteral("Die Exportdatei \"%1\" konnte nicht geschrieben werden.").arg(e.datei) + kKeineRechnung;
  if (!schreiber.ok()) {
    Exportdateinummerzuruecknehmen(v, *nummer);
    return scheitern(schreiber.fehler().isEmpty() ? dateifehler : dateifehler + QLatin1Char('\n') + schreiber.fehler());
  }

  // The run under its number: its lock tells other workstations that it still goes, its row
  // where its file is. Until the file is complete the tours are only claimed under that number;
  // they are stamped as exported together with the end of the run.
  TServersperre sperre(v, laufsperre(*nummer), 0);
  if (!sperre.ok() ||
      v.aendern(QStringLiteral("INSERT INTO exportlaeufe (nummer, datei, begonnen) VALUES (?, ?, ?)"), {*nummer, e.datei, jetzt}) != 1) {
    const QString grund = Meldungen::fehlerhafteAbfrage();
    Exportdateinummerzuruecknehmen(v, *nummer);
    return scheitern(grund + kKeineRechnung);
  }
  // A failure before the file is complete gives the tours free again (or leaves that to the
  // next run when the server cannot be reached).
  const auto abbrechen = [&](const QString &grund) {
    if (laufbeenden(v, *nummer, false))
      Exportdateinummerzuruecknehmen(v, *nummer);
    return scheitern(grund);
  };

  QVariantList liste;
  QSet<int> gesehen;
  for (int f : fuehrungen)
    if (!gesehen.contains(f)) {
      gesehen.insert(f);
      liste << f;
    }
  if (!beanspruchen(v, *nummer, liste, heute))
    return abbrechen(Meldungen::fehlerhafteAbfrage() + kKeineRechnung);

  QSqlQuery q = v.neueAbfrage();
  if (!v.ausfuehren(q, QStringLiteral("SELECT f.zaehler, f.von, f.gruppennr, f.buchungsnr, f.teilnehmerzahl, f.teilnehmerermaessigt, "
                                      "f.zuzahlendeteilnehmer, f.preis, f.themennr, f.herkunft, f.gesplittetvon, f.nichterschienen, t.thema, "
                                      "(SELECT COUNT(*) FROM fuehrungen s WHERE s.gesplittetvon = f.gesplittetvon) AS familie "
                                      "FROM fuehrungen f LEFT JOIN themen t ON t.zaehler = f.themennr WHERE f.exportlauf = ?"),
                    {*nummer}))
    return abbrechen(Meldungen::fehlerhafteAbfrage() + kKeineRechnung);
  QHash<int, TDatensatz> beansprucht;
  while (q.next()) {
    const TDatensatz z = datensatzAusAbfrage(q);
    beansprucht.insert(z.alsInt(QStringLiteral("zaehler")), z);
  }

  // In list order; of a split family only the part that comes first.
  QList<TDatensatz> genommen;
  QSet<int> familien;
  QVariantList familienliste, koepfe;
  for (const QVariant &k : std::as_const(liste)) {
    const auto z = beansprucht.constFind(k.toInt());
    if (z == beansprucht.cend())
      continue;  // invoiced meanwhile, by another run, no longer qualifying, or deleted
    const int familie = z->alsInt(QStringLiteral("gesplittetvon"));
    if (familie > 0 && z->alsInt(QStringLiteral("familie")) >= 2) {
      if (familien.contains(familie))
        continue;
      familien.insert(familie);
      familienliste << familie;
      koepfe << k;
    }
    genommen << *z;
  }
  if (!familienBeanspruchen(v, *nummer, familienliste, koepfe, jetzt))
    return abbrechen(Meldungen::fehlerhafteAbfrage() + kKeineRechnung);
  // Tours the list showed as open that this run did not get: another workstation's run took them.
  QVariantList fremd;
  for (const QVariant &k : std::as_const(liste))
    if (offenGezeigt.contains(k.toInt()) && !beansprucht.contains(k.toInt()))
      fremd << k;
  if (!fremd.isEmpty()) {
    e.anderswo = anderswoExportiert(v, *nummer, fremd);
    if (e.anderswo < 0)
      return abbrechen(Meldungen::fehlerhafteAbfrage() + kKeineRechnung);
  }

  QList<TPreisanfrage> anfragen;
  QList<int> gruppen;
  for (const TDatensatz &z : std::as_const(genommen)) {
    anfragen.append({z.alsInt(QStringLiteral("zaehler")), z.alsInt(QStringLiteral("themennr")), z.alsInt(QStringLiteral("teilnehmerzahl")),
                     z.alsDouble(QStringLiteral("preis")), z.alsInt(QStringLiteral("zuzahlendeteilnehmer")),
                     z.alsInt(QStringLiteral("teilnehmerermaessigt")), z.alsText(QStringLiteral("buchungsnr"))});
    gruppen << z.alsInt(QStringLiteral("gruppennr"));
  }
  const std::optional<QList<double>> preise = Gesamtpreiseberechnen(v, anfragen, Einrichtunglesen());
  const std::optional<QHash<int, TRechnungsadresse>> adressen = preise ? Rechnungsadressenlesen(v, gruppen) : std::nullopt;
  if (!adressen || !schreiber.Nachschlagetabellenlesen())
    return abbrechen(Meldungen::fehlerhafteAbfrage() + kKeineRechnung);

  struct Rechnung {
    int fuehrung, herkunft;
    bool ausfall;
  };
  QList<Rechnung> rechnungen;
  for (qsizetype i = 0; i < genommen.size(); ++i) {
    const TDatensatz &z = genommen[i];
    const int f = z.alsInt(QStringLiteral("zaehler"));
    const int gruppe = z.alsInt(QStringLiteral("gruppennr"));
    QString beschreibung = z.alsText(QStringLiteral("thema"));
    const QString rechnungsname = adressen->value(gruppe).name;
    if (!rechnungsname.isEmpty())
      beschreibung += QStringLiteral(", ") + rechnungsname;
    schreiber.makeFibusatz(QString::number(f), z.alsText(QStringLiteral("buchungsnr")), z.alsDatumZeit(QStringLiteral("von")),
                           z.istNull(QStringLiteral("gruppennr")) ? QString() : QString::number(gruppe),
                           TExportNewSystem::Betragstext(preise->at(i)), beschreibung, z.alsInt(QStringLiteral("herkunft")),
                           z.alsInt(QStringLiteral("themennr")));
    e.fuehrungen << f;
    rechnungen.append({f, z.alsInt(QStringLiteral("herkunft")), z.alsBool(QStringLiteral("nichterschienen"))});
  }
  e.anzahl = int(genommen.size());
  if (!schreiber.ok())
    return abbrechen(dateifehler);

  // The file takes its name only while this run still holds its lock: on a new session another
  // workstation may have taken the run for dead and given its tours free.
  if (v.aendern(QStringLiteral("UPDATE exportlaeufe SET buchungen = ? WHERE nummer = ?"), {e.anzahl, *nummer}) != 1 || !sperre.gehalten())
    return abbrechen(Meldungen::fehlerhafteAbfrage() + kKeineRechnung);
  if (!schreiber.abschliessen())
    return abbrechen(dateifehler);
  if (!laufbeenden(v, *nummer, true)) {
    // The file is complete, so its tours are exported: the next run stamps them.
    e.ok = false;
    e.fehler = Meldungen::fehlerhafteAbfrage() +
               QStringLiteral("\nDie Exportdatei \"%1\" mit %2 Buchungen ist vollständig geschrieben. Die Führungen werden beim nächsten "
                              "Rechnungslauf als exportiert gekennzeichnet; ihre Rechnungen wurden nicht erstellt.")
                   .arg(e.datei)
                   .arg(e.anzahl);
    return e;
  }
  sperre.freigeben();
  // A run without bookings keeps its number, so the next run writes that file again.
  if (e.anzahl == 0)
    Exportdateinummerzuruecknehmen(v, *nummer);

  if (!nurdatei) {
    const bool drucken = Direktdrucken;
    Direktdrucken = false;
    for (const Rechnung &r : std::as_const(rechnungen)) {
      const QString vorlage = Rechnungsvorlageermitteln(r.herkunft, r.ausfall);
      if (vorlage.isEmpty())
        continue;
      Popupkontext = QStringLiteral("fuehrungen");
      if (const auto liste = Platzhalterlisteerstellen(r.fuehrung, QStringLiteral("fuehrungen"), 0))
        Wordvorlageausfuellen(*liste, vorlage, r.fuehrung, fenster);
    }
    Direktdrucken = drucken;
  }
  return e;
}

bool Rechnungslaufstornieren(TVerbindung &v, const QList<int> &fuehrungen) {
  QVariantList liste;
  for (int f : fuehrungen)
    liste << f;
  TTransaktion t(v);
  for (const TBedingung &b : TBedingung::inBloecken(QStringLiteral("zaehler"), liste))
    if (v.aendern(QStringLiteral("UPDATE fuehrungen SET exportiert = NULL WHERE ") + b.sql(), b.werte()) < 0)
      break;
  return t.bestaetigen();
}

bool Preiseneuberechnen(TVerbindung &v, const QList<int> &fuehrungen) {
  QVariantList liste;
  for (int f : fuehrungen)
    liste << f;
  TTransaktion t(v);
  for (const TBedingung &b : TBedingung::inBloecken(QStringLiteral("f.zaehler"), liste)) {
    // The sub-topic's prices when the tour has one (0 or empty for none), else the topic's.
    const int n = v.aendern(
        QStringLiteral("UPDATE fuehrungen f "
                       "LEFT JOIN unterthemen u ON COALESCE(f.subthema, 0) <> 0 AND u.zaehler = f.subthema "
                       "LEFT JOIN themen t ON t.zaehler = f.themennr "
                       "SET f.preis = CASE WHEN f.ermaessigt = 1 THEN "
                       "  IF(COALESCE(f.subthema, 0) <> 0, u.preiserm, t.preiserm) "
                       "  ELSE IF(COALESCE(f.subthema, 0) <> 0, u.preis, t.preis) END "
                       "WHERE ") +
            b.sql() + QStringLiteral(" AND IF(COALESCE(f.subthema, 0) <> 0, u.zaehler, t.zaehler) IS NOT NULL"),
        b.werte());
    if (n < 0)
      break;
  }
  return t.bestaetigen();
}
