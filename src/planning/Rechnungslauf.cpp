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

QString Rechnungslaufmeldung(int anzahl) {
  if (anzahl == 1)
    return QStringLiteral("Es wurde 1 Rechnung erstellt.");
  return QStringLiteral("Es wurden %1 Rechnungen exportiert.").arg(anzahl);
}

namespace {

// Releases the claims of a run that could not be completed.
void freigeben(TVerbindung &v, const QList<int> &gestempelt) {
  for (int f : gestempelt)
    v.aendern(QStringLiteral("UPDATE fuehrungen SET exportiert = NULL WHERE zaehler = ?"), {f});
}

} // namespace

TRechnungslaufergebnis Rechnungslaufausfuehren(TVerbindung &v, const QList<int> &fuehrungen, bool nurdatei, QWidget *fenster) {
  TRechnungslaufergebnis e;
  const QDateTime jetzt = Uhr::jetzt();
  const QDateTime heute(jetzt.date(), QTime(0, 0));
  const auto nummer = Exportdateinummerziehen(v, Konfig.ExportNewSystemlaufendeDateinummer);
  if (!nummer) {
    e.ok = false;
    e.fehler = QStringLiteral("Fehlerhafte SQL-Abfrage.");
    return e;
  }
  e.dateinummer = QString::number(*nummer);
  TExportNewSystem schreiber(v, {Konfig.ExportNewSystemAblagePfad, e.dateinummer, Konfig.ExportNewSystemFaelligkeitinTagen,
                                 Konfig.ExportNewSystemKostentraeger},
                             jetzt);
  e.datei = schreiber.dateiname();
  const QString dateifehler = QStringLiteral("Die Exportdatei \"%1\" konnte nicht geschrieben werden.\nEs wurde keine Rechnung exportiert.");
  if (!schreiber.ok()) {
    Exportdateinummerzuruecknehmen(v, *nummer);
    e.ok = false;
    e.fehler = dateifehler.arg(e.datei);
    if (!schreiber.fehler().isEmpty())
      e.fehler += QLatin1Char('\n') + schreiber.fehler();
    return e;
  }

  QList<int> gestempelt;  // every stamp this run wrote, to release them on failure
  struct Rechnung {
    int fuehrung, herkunft;
    bool ausfall;
  };
  QList<Rechnung> rechnungen;
  bool dbfehler = false;
  for (int f : fuehrungen) {
    // The claim: only a tour that is still open and still qualifies.
    const int n = v.aendern(QStringLiteral("UPDATE fuehrungen SET exportiert = ? WHERE zaehler = ? AND exportiert IS NULL "
                                           "AND bestaetigt = 1 AND (nichterschienen = 1 OR BINARY LOWER(zahlungsart) = 'rechnung')"),
                            {heute, f});
    if (n < 0) {
      dbfehler = true;
      break;
    }
    if (n == 0)
      continue;  // invoiced meanwhile, by another run, no longer qualifying, or deleted
    gestempelt << f;
    const QList<TDatensatz> zeilen = v.zeilen(
        QStringLiteral("SELECT f.zaehler, f.von, f.gruppennr, f.buchungsnr, f.teilnehmerzahl, f.teilnehmerermaessigt, "
                       "f.zuzahlendeteilnehmer, f.preis, f.themennr, f.herkunft, f.gesplittetvon, f.nichterschienen, t.thema "
                       "FROM fuehrungen f LEFT JOIN themen t ON t.zaehler = f.themennr WHERE f.zaehler = ?"),
        {f});
    if (zeilen.isEmpty()) {
      dbfehler = true;
      break;
    }
    const TDatensatz &z = zeilen.first();
    ++e.anzahl;
    e.fuehrungen << f;

    // The other parts of a split tour count as invoiced with it (the total covers the booking).
    const int gesplittet = z.alsInt(QStringLiteral("gesplittetvon"));
    if (gesplittet > 0 &&
        v.einzelwert(QStringLiteral("SELECT COUNT(*) FROM fuehrungen WHERE gesplittetvon = ?"), {gesplittet}).toInt() >= 2) {
      for (const TDatensatz &teil : v.zeilen(QStringLiteral("SELECT zaehler FROM fuehrungen WHERE gesplittetvon = ? AND zaehler <> ? "
                                                            "AND exportiert IS NULL"),
                                             {gesplittet, f})) {
        const int t = teil.alsInt(QStringLiteral("zaehler"));
        const int m = v.aendern(QStringLiteral("UPDATE fuehrungen SET exportiert = ? WHERE zaehler = ? AND exportiert IS NULL"),
                                {jetzt, t});
        if (m < 0)
          dbfehler = true;
        else if (m == 1)
          gestempelt << t;
      }
      if (dbfehler)
        break;
    }

    bool preisok = true;
    const double gesamt = Gesamtpreisberechnen(v, f, z.alsInt(QStringLiteral("themennr")), z.alsInt(QStringLiteral("teilnehmerzahl")),
                                               z.alsDouble(QStringLiteral("preis")), z.alsInt(QStringLiteral("zuzahlendeteilnehmer")),
                                               z.alsInt(QStringLiteral("teilnehmerermaessigt")), z.alsText(QStringLiteral("buchungsnr")),
                                               &preisok);
    if (!preisok) {
      dbfehler = true;
      break;
    }
    QString beschreibung = z.alsText(QStringLiteral("thema"));
    const int gruppe = z.alsInt(QStringLiteral("gruppennr"));
    TRechnungsadresse adresse;
    if (gruppe > 0 && Rechnungsadresselesen(gruppe, adresse) && !adresse.name.isEmpty())
      beschreibung += QStringLiteral(", ") + adresse.name;
    schreiber.makeFibusatz(QString::number(f), z.alsText(QStringLiteral("buchungsnr")), z.alsDatumZeit(QStringLiteral("von")),
                           z.istNull(QStringLiteral("gruppennr")) ? QString() : QString::number(gruppe),
                           TExportNewSystem::Betragstext(gesamt), beschreibung, z.alsInt(QStringLiteral("herkunft")),
                           z.alsInt(QStringLiteral("themennr")));
    rechnungen.append({f, z.alsInt(QStringLiteral("herkunft")), z.alsBool(QStringLiteral("nichterschienen"))});
  }

  if (dbfehler || !schreiber.abschliessen()) {
    freigeben(v, gestempelt);
    Exportdateinummerzuruecknehmen(v, *nummer);
    e.ok = false;
    e.fehler = dbfehler ? QStringLiteral("Fehlerhafte SQL-Abfrage.") + QStringLiteral("\nEs wurde keine Rechnung exportiert.")
                        : dateifehler.arg(e.datei);
    e.anzahl = 0;
    e.fuehrungen.clear();
    return e;
  }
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
  TTransaktion t(v);
  for (int f : fuehrungen)
    if (v.aendern(QStringLiteral("UPDATE fuehrungen SET exportiert = NULL WHERE zaehler = ?"), {f}) < 0)
      break;
  return t.bestaetigen();
}

bool Preiseneuberechnen(TVerbindung &v, const QList<int> &fuehrungen) {
  TTransaktion t(v);
  for (int f : fuehrungen) {
    // The sub-topic's prices when the tour has one (0 or empty for none), else the topic's.
    const int n = v.aendern(
        QStringLiteral("UPDATE fuehrungen f "
                       "LEFT JOIN unterthemen u ON COALESCE(f.subthema, 0) <> 0 AND u.zaehler = f.subthema "
                       "LEFT JOIN themen t ON t.zaehler = f.themennr "
                       "SET f.preis = CASE WHEN f.ermaessigt = 1 THEN "
                       "  IF(COALESCE(f.subthema, 0) <> 0, u.preiserm, t.preiserm) "
                       "  ELSE IF(COALESCE(f.subthema, 0) <> 0, u.preis, t.preis) END "
                       "WHERE f.zaehler = ? AND IF(COALESCE(f.subthema, 0) <> 0, u.zaehler, t.zaehler) IS NOT NULL"),
        {f});
    if (n < 0)
      break;
  }
  return t.bestaetigen();
}
