/*
 * Single-address work on the gruppen table and the tables around it. It covers creating addresses
 * and contact persons with defaults from the configuration, deleting after listing the dependent
 * bookings, permission and duplicate tests, opening the registered address editor, billing
 * addresses, display-column updates, phone-number and salutation texts, and origin lookups. Writes
 * use the TTabelle objects of Datenbank() or plain SQL on its connection; without a database most
 * functions give 0, false or an empty result. The address editor is a function object kept in a
 * function-local static, so Adresseditorsetzen must run before Adresseoeffnen can open anything.
 * Deletions are built as TLoeschauftrag and carried out by Zeilenloeschen.
 */
#include "Adressroutinen.h"

#include "core/Adresssuche.h"
#include "core/Datenbanken.h"
#include "core/Eintragschreiben.h"
#include "core/Konfiguration.h"
#include "core/Tablehistory.h"
#include "core/Tools.h"
#include "core/Zeilenstand.h"
#include "platform/Bedingung.h"
#include "platform/Meldungen.h"
#include "platform/Uhr.h"
#include "platform/Verbindung.h"

#include <QHash>
#include <QSqlQuery>

#include <optional>

namespace {

const QString kKeineBerechtigung = QStringLiteral("Sie haben keine Berechtigung diesen Datensatz zu öffnen.");
const QChar kCR = QLatin1Char('\r');

TAdresseditor &adresseditor() {
  // Built on first use; it stays empty until Adresseditorsetzen stores an editor.
  static TAdresseditor e;
  return e;
}

// A table object of the data module, opened when it is used for the first time.
// Sets the values of werte that are columns of the table.
void werteSetzen(const TTabelle &tabelle, TDatensatz &zeile, const QVariantMap &werte) {
  // Keys that are not columns of the table are ignored, and the values given here overwrite the
  // defaults set before.
  for (auto it = werte.cbegin(); it != werte.cend(); ++it)
    if (tabelle.hatSpalte(it.key()))
      zeile.setzen(it.key(), it.value());
}

// Inserts the row and reads it back, so that the caller holds what the database stored.
int anlegen(TTabelle &tabelle, TDatensatz &neu, TDatensatz *zeile) {
  // A key that is invalid or not positive counts as failure: it is logged, reported to the user
  // and answered with 0.
  const QVariant schluessel = tabelle.einfuegen(neu);
  if (!schluessel.isValid() || schluessel.toInt() <= 0) {
    qWarning().noquote() << "Adresse anlegen:" << tabelle.letzterFehler();
    // A contact person's main address may have been deleted meanwhile: the message says so.
    Meldungen::fehler(Schreibfehlermeldung(tabelle));
    return 0;
  }
  if (zeile) {
    // If the read-back fails, the caller still gets the row as it was sent.
    const std::optional<TDatensatz> gespeichert = tabelle.finden(schluessel);
    *zeile = gespeichert ? *gespeichert : neu;
  }
  return schluessel.toInt();
}

// "05.03.2025 14:30:00"; at midnight the date alone.
QString zeitpunkttext(const QDateTime &t) {
  return t.time() == QTime(0, 0) ? t.toString(QStringLiteral("dd.MM.yyyy")) : t.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
}

// The bookings (tours or room bookings) that name the address as group: their number and
// the start of the first.
struct TBelegung {
  int anzahl = 0;
  QDateTime von;
  // False when the count query failed; anzahl and von are then not meaningful.
  bool ok = true;
};

TBelegung belegungenZaehlen(TVerbindung &v, const QString &tabelle, int gruppe) {
  TBelegung b;
  QSqlQuery q = v.neueAbfrage();
  // The table name comes from the fixed list of the caller, never from outside. A single
  // visitor's booking is dated by its tour.
  const QString sql = tabelle == QLatin1String("fuehrungeneinzelbesucher")
                          ? QStringLiteral("SELECT f.von FROM fuehrungeneinzelbesucher e LEFT JOIN fuehrungen f ON f.zaehler = e.fuehrung "
                                           "WHERE e.gruppe = ? ORDER BY e.zaehler")
                          : QStringLiteral("SELECT von FROM `%1` WHERE gruppennr = ? ORDER BY zaehler").arg(tabelle);
  if (!v.ausfuehren(q, sql, {gruppe})) {
    b.ok = false;
    return b;
  }
  // Rows come in key order, so von is taken from the row with the lowest key; a tour that the LEFT
  // JOIN does not find leaves von invalid.
  while (q.next()) {
    if (b.anzahl == 0)
      b.von = Wandzeit(q.value(0).toDateTime());
    ++b.anzahl;
  }
  return b;
}

// An empty text does not count as digits, so an empty area code is rejected.
bool ziffern(const QString &text) {
  if (text.isEmpty())
    return false;
  for (const QChar c : text)
    if (!c.isDigit())
      return false;
  return true;
}

// Characters a phone number may hold; anything else (letters, "@", "_", words like "App.")
// means the text is more than a number and must not be rewritten.
bool telefonzeichen(const QString &text) {
  for (const QChar c : text) {
    // Only ASCII digits, space and + - / ( ) . pass; an empty text passes as well.
    const char16_t u = c.unicode();
    if (!((u >= u'0' && u <= u'9') || u == u' ' || u == u'+' || u == u'-' || u == u'/' || u == u'(' || u == u')' || u == u'.'))
      return false;
  }
  return true;
}

// The digits from position ab on.
QString ziffernfolge(const QString &text, int ab) {
  QString s;
  // Stops at the first non-digit; ab at or past the end gives an empty string.
  for (int i = ab; i < text.size() && text.at(i).isDigit(); ++i)
    s += text.at(i);
  return s;
}

// 1-based position of the first ch in s, 0 when there is none (as the rules count).
int position(const QString &s, QChar ch) { return int(s.indexOf(ch)) + 1; }

} // namespace

// --- Creating addresses ---------------------------------------------------------------

int Gruppeanlegen(bool ausBuchung, bool person, const QVariantMap &werte, TDatensatz *zeile) {
  TDatenbank *d = Datenbank();
  if (!d)
    return 0;
  TTabelle &gruppen = d->Gruppen;
  if (!gruppen.bereit()) {
    Meldungen::fehler(Meldungen::fehlerhafteAbfrage());
    return 0;
  }
  // One timestamp serves angelegtam and letzteaenderung, so both are equal.
  const QDateTime jetzt = Uhr::jetzt();
  TDatensatz neu = gruppen.neuerDatensatz();
  neu.setzen(QStringLiteral("angelegtvonnutzernr"), Konfig.Benutzernr);
  neu.setzen(QStringLiteral("angelegtam"), jetzt);
  neu.setzen(QStringLiteral("letzteaenderung"), jetzt);
  neu.setzen(QStringLiteral("letzteaenderungvon"), Konfig.vollstaendigerbenutzername);
  neu.setzen(QStringLiteral("institution"), !person);
  neu.setzen(QStringLiteral("datennichtweiterverarbeit"), false);
  neu.setzen(QStringLiteral("zahlungsart"), Konfig.default_zahlungsart);
  // This configuration option pre-fills the phone with "+49 30 "; Telefonnummernormalisieren turns
  // that bare prefix back into empty.
  if (Konfig.Fuherung4930inTeleintragen)
    neu.setzen(QStringLiteral("telefon"), QStringLiteral("+49 30 "));
  // Extra defaults for one installation, chosen by the name Einrichtunglesen gives; ausBuchung
  // sets both auswebabfrage and webimport.
  if (Einrichtunglesen() == QLatin1String("Larvenau")) {
    neu.setzen(QStringLiteral("herkunft"), Konfig.BenutzerHerkunft);
    neu.setzen(QStringLiteral("geberinnerung"), false);
    neu.setzen(QStringLiteral("kontaktqhv"), false);
    neu.setzen(QStringLiteral("kontaktrwp"), false);
    neu.setzen(QStringLiteral("staat"), QStringLiteral("Deutschland"));
    neu.setzen(QStringLiteral("staatdienst"), QStringLiteral("Deutschland"));
    neu.setzen(QStringLiteral("auswebabfrage"), ausBuchung);
    neu.setzen(QStringLiteral("webimport"), ausBuchung);
  }
  // werte is applied last, so caller values override every default above.
  werteSetzen(gruppen, neu, werte);
  return anlegen(gruppen, neu, zeile);
}

int Ansprechpartneranlegen(int gruppe, bool ausBuchung, const QVariantMap &werte, TDatensatz *zeile) {
  TDatenbank *d = Datenbank();
  // A contact person needs a positive key of its main address.
  if (!d || gruppe <= 0)
    return 0;
  TTabelle &kontakte = d->GruppenAnsprechpartnerTable;
  if (!kontakte.bereit()) {
    Meldungen::fehler(Meldungen::fehlerhafteAbfrage());
    return 0;
  }
  const QDateTime jetzt = Uhr::jetzt();
  TDatensatz neu = kontakte.neuerDatensatz();
  neu.setzen(QStringLiteral("angelegtvonnutzernr"), Konfig.Benutzernr);
  neu.setzen(QStringLiteral("angelegtam"), jetzt);
  neu.setzen(QStringLiteral("letzteaenderung"), jetzt);
  // Links the contact to its main address. Unlike Gruppeanlegen, herkunft and the ausBuchung flags
  // are set here for every installation.
  neu.setzen(QStringLiteral("ansprechpartnervon"), gruppe);
  neu.setzen(QStringLiteral("institution"), false);
  neu.setzen(QStringLiteral("datennichtweiterverarbeit"), false);
  neu.setzen(QStringLiteral("anrede"), QStringLiteral("Frau"));
  neu.setzen(QStringLiteral("herkunft"), Konfig.BenutzerHerkunft);
  neu.setzen(QStringLiteral("auswebabfrage"), ausBuchung);
  neu.setzen(QStringLiteral("webimport"), ausBuchung);
  werteSetzen(kontakte, neu, werte);
  return anlegen(kontakte, neu, zeile);
}

// --- Deleting ---------------------------------------------------------------------------

bool Gruppeloeschen(int gruppe, QWidget *eltern) {
  TDatenbank *d = Datenbank();
  // Reads the row's current state and hands it to the overload below together with the key.
  return d && Gruppeloeschen(gruppe, Zeilenstandlesen(d->Connection, QStringLiteral("gruppen"), gruppe), eltern);
}

bool Gruppeloeschen(int gruppe, const QVariant &stand, QWidget *eltern) {
  TDatenbank *d = Datenbank();
  if (!d || gruppe <= 0)
    return false;
  // Either the write right for address groups or superuser status is needed.
  if (!Konfig.benutzergruppenverwschreiben && !Konfig.superuser) {
    Meldungen::hinweis(QStringLiteral("Sie haben keine Schreibrechte."), eltern);
    return false;
  }
  if (!d->Gruppen.bereit())
    return false;
  const std::optional<TDatensatz> adresse = d->Gruppen.finden(gruppe);
  if (!adresse)
    return false;

  // The name for the question is namespalte, then name, then organisation; it may end up empty.
  QString name = adresse->alsText(QStringLiteral("namespalte"));
  if (name.isEmpty())
    name = adresse->alsText(QStringLiteral("name"));
  if (name.isEmpty())
    name = adresse->alsText(QStringLiteral("organisation"));
  if (!Meldungen::frage(QStringLiteral("Gruppendatensatz \"%1\" wirklich löschen?").arg(name), eltern))
    return false;

  // Tours and room bookings that would lose their group are named, and the single visitors'
  // bookings that go with the address; room bookings too when the address also has tours, so
  // that none is left pointing at a deleted address.
  TVerbindung &v = d->Connection;
  // All three counts are read before anything is deleted; if any count fails, the call stops with
  // an error and nothing is deleted.
  const TBelegung fuehrungen = belegungenZaehlen(v, QStringLiteral("fuehrungen"), gruppe);
  const TBelegung raumbuchungen = belegungenZaehlen(v, QStringLiteral("raumbelegungen"), gruppe);
  const TBelegung einzelbesucher = belegungenZaehlen(v, QStringLiteral("fuehrungeneinzelbesucher"), gruppe);
  if (!fuehrungen.ok || !raumbuchungen.ok || !einzelbesucher.ok) {
    Meldungen::fehler(Meldungen::fehlerhafteAbfrage(), eltern);
    return false;
  }
  QStringList details;
  if (fuehrungen.anzahl == 1)
    details << QStringLiteral("existiert ein Angebot am ") + zeitpunkttext(fuehrungen.von) + QLatin1Char('.');
  else if (fuehrungen.anzahl > 1)
    details << QStringLiteral("existieren %1 Angebote.").arg(fuehrungen.anzahl);
  if (raumbuchungen.anzahl == 1)
    details << QStringLiteral("existiert eine Raumbuchung am ") + zeitpunkttext(raumbuchungen.von) + QLatin1Char('.');
  else if (raumbuchungen.anzahl > 1)
    details << QStringLiteral("existieren %1 Raumbuchungen.").arg(raumbuchungen.anzahl);
  if (einzelbesucher.anzahl == 1)
    details << (einzelbesucher.von.isValid() ? QStringLiteral("existiert eine Einzelbesucherbuchung am ") + zeitpunkttext(einzelbesucher.von) +
                                                   QLatin1Char('.')
                                             : QStringLiteral("existiert eine Einzelbesucherbuchung."));
  else if (einzelbesucher.anzahl > 1)
    details << QStringLiteral("existieren %1 Einzelbesucherbuchungen.").arg(einzelbesucher.anzahl);
  if (!details.isEmpty()) {
    QString text;
    for (const QString &detail : details)
      text += QStringLiteral("Zur gewählten Gruppe ") + detail + kCR;
    text += QStringLiteral("Soll die Gruppe trotzdem gelöscht werden?");
    if (Meldungen::dialog(text, Meldungsart::Information, {Antwort::Ja, Antwort::Nein}, {}, eltern) != Antwort::Ja)
      return false;
  }

  // Deleted as one shown row with its state and name; success needs at least one row actually
  // deleted.
  const TLoeschergebnis e = Gruppenentfernen(v, {TGezeigteZeile{gruppe, stand, name}});
  if (!Loeschergebnismelden(e, {QStringLiteral("Adresse"), QStringLiteral("Adressen")}, 1, eltern))
    return false;
  return !e.geloescht.isEmpty();
}

TLoeschauftrag Gruppenloeschauftrag(const QList<TGezeigteZeile> &adressen, bool wieJetzt, bool mitHistorie) {
  TLoeschauftrag a;
  a.tabelle = QStringLiteral("gruppen");
  a.zeilen = adressen;
  a.wieJetzt = wieJetzt;
  // Without history the job has no davor step.
  if (!mitHistorie)
    return a;
  // The history names the address itself, so that the entry still says what was deleted.
  a.davor = [](TVerbindung &v, const TGezeigteZeile &z, QString *) {
    const QVariant name = v.einzelwert(QStringLiteral("SELECT name FROM gruppen WHERE zaehler = ?"), {z.schluessel});
    Nutzerhistorieschreiben(v, QStringLiteral("Datensatz gelöscht"), z.schluessel, name.toString());
    return TSchreibergebnis::Ok;
  };
  return a;
}

TLoeschergebnis Gruppenentfernen(TVerbindung &v, const QList<TGezeigteZeile> &adressen, bool wieJetzt,
                                 const std::source_location &aufrufer) {
  return Zeilenloeschen(v, Gruppenloeschauftrag(adressen, wieJetzt), aufrufer);
}

bool Leerenansprechpartnerzuruecknehmen(TVerbindung &v, int kontakt, int gruppe) {
  TLoeschauftrag a{QStringLiteral("gruppen"), {TGezeigteZeile{kontakt, {}, {}}}, true};
  a.davor = [gruppe](TVerbindung &verbindung, const TGezeigteZeile &z, QString *) {
    // The contact is deleted only while it still points at gruppe, has no name and is not an
    // institution; any other answer is Konflikt, which keeps it, and a NULL answer is Fehler.
    const QVariant leer = verbindung.einzelwert(QStringLiteral("SELECT ansprechpartnervon = ? AND (name IS NULL OR name = '') "
                                                               "AND COALESCE(institution, 0) = 0 FROM gruppen WHERE zaehler = ?"),
                                                {gruppe, z.schluessel});
    if (leer.isNull())
      return TSchreibergebnis::Fehler;
    return leer.toInt() == 1 ? TSchreibergebnis::Ok : TSchreibergebnis::Konflikt;
  };
  const TLoeschergebnis e = Zeilenloeschen(v, a);
  // True only when the job went through and the row really was deleted.
  return e.ok && !e.geloescht.isEmpty();
}

// --- Tests ------------------------------------------------------------------------------

bool Gruppenberechtigungpruefen(int gruppe) {
  TDatenbank *d = Datenbank();
  if (!d)
    return false;
  // 1 when the address has no permission rows at all, or has one for the current user. For
  // example, rows for users 4 and 7 with current user 7 give 1, and with user 5 give 0. A NULL
  // answer from a failed query gives false.
  const QVariant n = d->Connection.einzelwert(
      QStringLiteral("SELECT COUNT(*) = 0 OR SUM(nutzernr = ?) > 0 FROM gruppenbrechtigungen WHERE gruppennr = ?"),
      {Konfig.Benutzernr, gruppe});
  return !n.isNull() && n.toInt() == 1;
}

std::optional<QSet<int>> Gruppenohneberechtigung(TVerbindung &v, int nutzer) {
  QSqlQuery q = v.neueAbfrage();
  // Only addresses with at least one permission row are grouped, and the set holds those where no
  // row names the user; addresses without rows are open to everyone and are not in the set.
  if (!v.ausfuehren(q,
                    QStringLiteral("SELECT gruppennr FROM gruppenbrechtigungen GROUP BY gruppennr "
                                   "HAVING COALESCE(SUM(nutzernr = ?), 0) = 0"),
                    {nutzer}))
    return std::nullopt;
  QSet<int> gesperrt;
  while (q.next())
    gesperrt.insert(q.value(0).toInt());
  return gesperrt;
}

QString Strassevergleichstext(const QString &strasse) {
  QString s = strasse;
  // For example, "Haupt-Straße 5" becomes "hauptstrasse5".
  s.replace(QStringLiteral("ß"), QStringLiteral("ss"), Qt::CaseInsensitive);
  s.remove(QLatin1Char('-'));
  s.remove(QLatin1Char(' '));
  return s.toLower();
}

bool Gruppedoppeltpruefen(const QString &name, const QString &strasse, int eigenerSchluessel, const QString &organisation) {
  TDatenbank *d = Datenbank();
  if (!d || !d->Gruppen3.bereit())
    return false;
  const QString gesucht = Strassevergleichstext(strasse);
  // An empty name or organisation is stored as NULL or as '' (an institution's name is NULL):
  // both are empty here. The organisation is narrowed in SQL only to keep the scan short; it
  // is compared exactly below.
  const auto gleichOderLeer = [](const QString &spalte, const QString &wert) {
    return wert.isEmpty() ? TBedingung::ohneText(spalte) : TBedingung::gleich(spalte, wert);
  };
  const QList<TDatensatz> zeilen =
      d->Gruppen3.auswaehlen(gleichOderLeer(QStringLiteral("name"), name).und(gleichOderLeer(QStringLiteral("organisation"), organisation)),
                             {QStringLiteral("name"), QStringLiteral("zaehler")});
  // A duplicate needs the same normalised street (the private one, else the business one), exactly
  // the same organisation and a different key, so the address being edited never matches itself.
  for (const TDatensatz &z : zeilen) {
    QString seine = z.alsText(QStringLiteral("strasse"));
    if (seine.isEmpty())
      seine = z.alsText(QStringLiteral("strassedienst"));
    if (Strassevergleichstext(seine) == gesucht && z.alsText(QStringLiteral("organisation")) == organisation &&
        z.alsInt(QStringLiteral("zaehler")) != eigenerSchluessel)
      return true;
  }
  return false;
}

// --- Address editor ---------------------------------------------------------------------

void Adresseditorsetzen(TAdresseditor editor) { adresseditor() = std::move(editor); }

// True once an editor has been set that is not empty.
bool Adresseditorverfuegbar() { return bool(adresseditor()); }

bool Adresseoeffnen(int gruppe, bool oeffnen, const QString &hauptadressname, int fuehrungsnr, QWidget *eltern,
                    bool *geaendert) {
  // Reset first, so it reads false on every early return.
  if (geaendert)
    *geaendert = false;
  TDatenbank *d = Datenbank();
  if (!d || gruppe <= 0 || !d->Gruppen.bereit() || !d->Gruppen.finden(gruppe))
    return false;
  // Without oeffnen the call only checks that the address exists.
  if (!oeffnen)
    return true;
  if (!adresseditor())
    return false;
  if (!Gruppenberechtigungpruefen(gruppe)) {
    Meldungen::hinweis(kKeineBerechtigung, eltern);
    return false;
  }
  // The editor's answer only tells whether something changed; true is returned whenever the editor
  // was shown.
  const bool g = adresseditor()(eltern, gruppe, hauptadressname, fuehrungsnr);
  if (geaendert)
    *geaendert = g;
  return true;
}

// --- Billing address --------------------------------------------------------------------

bool Rechnungsadresseanlegen(int gruppe) {
  TDatenbank *d = Datenbank();
  // No database or a key that is not positive counts as nothing to do and answers true.
  if (!d || gruppe <= 0)
    return true;
  TVerbindung &v = d->Connection;
  QString meldung;
  {
    // The address is read with a lock first: one deleted at another workstation gets no row.
    TTransaktion t(v);
    meldung = t.ok() ? Verweisesichern(v, QStringLiteral("gruppenrechnungsadressen"), {{QStringLiteral("gruppe"), gruppe}})
                     : Meldungen::fehlerhafteAbfrage();
    // One statement, so that two workstations do not both add a row.
    if (meldung.isEmpty() &&
        (v.aendern(QStringLiteral("INSERT INTO gruppenrechnungsadressen (gruppe) SELECT ? FROM DUAL "
                                  "WHERE NOT EXISTS (SELECT 1 FROM gruppenrechnungsadressen WHERE gruppe = ?)"),
                   {gruppe, gruppe}) < 0 ||
         !t.bestaetigen()))
      meldung = Meldungen::fehlerhafteAbfrage();
  }
  if (!meldung.isEmpty()) {
    Meldungen::fehler(meldung);
    return false;
  }
  return true;
}

std::optional<QHash<int, TRechnungsadresse>> Rechnungsadressenlesen(TVerbindung &v, const QList<int> &gruppen) {
  QHash<int, TRechnungsadresse> adressen;
  QVariantList schluessel;
  // Duplicate and non-positive keys are dropped, and the queries below bind the keys in blocks
  // through inBloecken.
  for (int g : gruppen)
    if (g > 0 && !schluessel.contains(g))
      schluessel << g;
  // The first billing row of each address (by key) ...
  for (const TBedingung &b : TBedingung::inBloecken(QStringLiteral("gruppe"), schluessel)) {
    QSqlQuery q = v.neueAbfrage();
    if (!v.ausfuehren(q, QStringLiteral("SELECT gruppe, name, strasse, plz, ort, anrede, blz, bankkontonr FROM gruppenrechnungsadressen") +
                             b.where() + QStringLiteral(" ORDER BY gruppe, zaehler"),
                      b.werte()))
      return std::nullopt;
    while (q.next()) {
      const int g = q.value(0).toInt();
      // Rows are sorted by gruppe, then zaehler, so the first row seen per address is its
      // lowest-keyed one and later rows are skipped.
      if (!adressen.contains(g))
        adressen.insert(g, {q.value(1).toString(), q.value(2).toString(), q.value(3).toString(), q.value(4).toString(),
                            q.value(5).toString(), q.value(6).toString(), q.value(7).toString()});
    }
  }
  // ... and for the others the address's own.
  QVariantList ohne;
  // Addresses without a billing row fall back to their own gruppen row, with empty blz and
  // bankkontonr; keys found in neither table are absent from the hash.
  for (const QVariant &g : std::as_const(schluessel))
    if (!adressen.contains(g.toInt()))
      ohne << g;
  for (const TBedingung &b : TBedingung::inBloecken(QStringLiteral("zaehler"), ohne)) {
    QSqlQuery q = v.neueAbfrage();
    if (!v.ausfuehren(q, QStringLiteral("SELECT zaehler, name, strasse, plz, ort, anrede FROM gruppen") + b.where(), b.werte()))
      return std::nullopt;
    while (q.next())
      adressen.insert(q.value(0).toInt(), {q.value(1).toString(), q.value(2).toString(), q.value(3).toString(), q.value(4).toString(),
                                           q.value(5).toString(), QString(), QString()});
  }
  return adressen;
}

bool Rechnungsadresselesen(int gruppe, TRechnungsadresse &adresse) {
  TDatenbank *d = Datenbank();
  if (!d || gruppe <= 0)
    return false;
  const std::optional<QHash<int, TRechnungsadresse>> gefunden = Rechnungsadressenlesen(d->Connection, {gruppe});
  // A failed read or an address not found answers false and leaves adresse unchanged.
  if (!gefunden || !gefunden->contains(gruppe))
    return false;
  adresse = gefunden->value(gruppe);
  return true;
}

// --- Derived display columns ------------------------------------------------------------

namespace {

std::optional<QStringList> kategorienLesen(TVerbindung &v, int gruppe) {
  QSqlQuery q = v.neueAbfrage();
  if (!v.ausfuehren(q,
                    QStringLiteral("SELECT k.kategorie FROM gruppennrkategorienr l JOIN kategorien k ON k.zaehler = l.kategorienr "
                                   "WHERE l.gruppennr = ? ORDER BY l.kategorienr, l.zaehler"),
                    {gruppe}))
    return std::nullopt;
  QStringList namen;
  while (q.next())
    namen << q.value(0).toString();
  return namen;
}

} // namespace

QStringList Gruppenkategorienermitteln(int gruppe) {
  TDatenbank *d = Datenbank();
  if (!d)
    return {};
  // A failed read gives an empty list, the same as an address without categories.
  return kategorienLesen(d->Connection, gruppe).value_or(QStringList());
}

bool Gruppenspaltenaktualisieren(int gruppe) {
  TDatenbank *d = Datenbank();
  if (!d || gruppe <= 0 || !d->Gruppen.bereit())
    return false;
  TVerbindung &v = d->Connection;
  // Locked while it is read and written, so that the columns match the row they describe
  // even when another workstation saves the address at the same moment.
  TTransaktion t(v);
  if (!t.ok())
    return false;
  QSqlQuery q = v.neueAbfrage();
  // A missing row also answers false, and the transaction is not confirmed.
  if (!v.ausfuehren(q, QStringLiteral("SELECT * FROM gruppen WHERE zaehler = ? FOR UPDATE"), {gruppe}) || !q.next())
    return false;
  const TDatensatz alt = datensatzAusAbfrage(q, QStringLiteral("gruppen"));
  const std::optional<QStringList> kategorien = kategorienLesen(v, gruppe);
  if (!kategorien)
    return false;
  TDatensatz neu = alt;
  // Compared with what would be stored: the texts cut to the column widths.
  Gruppenspaltenberechnen(neu, *kategorien, &d->Gruppen);
  // Written only when something differs, with the locked row as the old state.
  if (!neu.unterschiede(alt).isEmpty() && !d->Gruppen.aendern(neu, &alt)) {
    qWarning().noquote() << "Anzeigespalten der Adresse" << gruppe << ":" << d->Gruppen.letzterFehler();
    return false;
  }
  return t.bestaetigen();
}

// --- Texts ------------------------------------------------------------------------------

QString Telefonnummernormalisieren(const QString &nummer, bool vorwahlbehalten) {
  if (nummer.isEmpty())
    return {};
  const QString text = nummer;
  // The bare pre-filled prefix counts as no number.
  if (text.trimmed() == QLatin1String("+49 30"))
    return {};
  // A text with any other character, such as "030 123 App. 5", is returned unchanged.
  if (!telefonzeichen(text))
    return nummer;

  // Country code and where the rest begins (0-based). An explicit code must stand apart
  // from the number: "+4930123" or "00353 1 ..." would be cut at the wrong digit.
  QString land;
  int ab = 0;
  bool ausdruecklich = true;
  // Takes laenge characters from von as the code, spaces removed, and accepts them only when they
  // are exactly the digits that start there. "0049 30 123" gives "+49", because the digits from 2
  // are "49". In "004930123" the digits from 2 are "4930123", so the code is refused.
  auto code = [&](int von, int laenge) {
    land = QStringLiteral("+") + QString(text.mid(von, laenge)).remove(QLatin1Char(' '));
    return land == QStringLiteral("+") + ziffernfolge(text, von) && land.size() > 1;
  };
  if (text.startsWith(QLatin1String("00"))) {
    if (!code(2, 2))
      return nummer;
    ab = 4;
  } else if (text.startsWith(QLatin1String("(00"))) {
    if (!code(3, 2))
      return nummer;
    // For example, "(0049) 30 123" takes the code from "49", and ab 6 leaves "30 123" after
    // trimming.
    ab = 6;
  } else if (text.startsWith(QLatin1Char('+'))) {
    if (!code(1, 2))
      return nummer;
    ab = 3;
  } else {
    // Without a country code Germany is assumed, and ausdruecklich false allows the Berlin guess
    // below.
    land = QStringLiteral("+49");
    ausdruecklich = false;
  }
  const QString s = text.mid(ab).trimmed();

  // Area code and the 1-based position q that ends it (0: none found).
  QString vorwahl;
  int q = 0;
  bool mitNull = false;
  bool angenommen = false;
  // For example, s "(030) 123" has ')' at position 5 > 3, so q is 5 and the area code is mid(2, 2)
  // = "30".
  if (s.startsWith(QLatin1String("(0"))) {
    mitNull = true;
    if (position(s, QLatin1Char(')')) > 3)
      q = position(s, QLatin1Char(')'));
    else if (position(s, QLatin1Char(' ')) > 3)
      q = position(s, QLatin1Char(' '));
    vorwahl = s.mid(2, q - 3);
  } else if (s.startsWith(QLatin1Char('0'))) {
    mitNull = true;
    // The first separator in the order ) - / space that stands after the third character ends the
    // area code. For "030/12345", '/' is at position 4, so q is 4, the area code is "30" and the
    // rest is "12345".
    for (const QChar trenner : {QLatin1Char(')'), QLatin1Char('-'), QLatin1Char('/'), QLatin1Char(' ')}) {
      if (position(s, trenner) > 3) {
        q = position(s, trenner);
        break;
      }
    }
    vorwahl = s.mid(1, q - 2);
  } else if (!vorwahlbehalten && position(s, QLatin1Char(' ')) > 2 && s.size() - position(s, QLatin1Char(' ')) > 3) {
    q = position(s, QLatin1Char(' '));
    vorwahl = s.left(q - 1);
  } else if (s.startsWith(QLatin1Char('(')) && s.contains(QLatin1Char(')'))) {
    vorwahl = s.mid(1, position(s, QLatin1Char(')')) - 2);
    q = position(s, QLatin1Char(')')) - 1;
  } else {
    // Nothing marks an area code: for +49 Berlin's "30" is assumed, otherwise it stays empty; q
    // stays 0, so all of s is the number.
    vorwahl = land == QLatin1String("+49") ? QStringLiteral("30") : QString();
    angenommen = true;
  }
  vorwahl.remove(QLatin1Char(' '));

  // Unclear: a number with a trunk 0 but nothing that ends its area code, Berlin assumed
  // for a number that named its own country, an area code with other signs in it.
  if ((mitNull && q == 0) || (angenommen && ausdruecklich) || !ziffern(vorwahl))
    return nummer;

  QString rufnummer;
  // Brackets, spaces, '_' and the ASCII letter ranges are dropped from the rest; digits and - / .
  // + are kept.
  for (const QChar c : s.mid(q)) {
    const char16_t u = c.unicode();
    if (u == u'(' || u == u')' || u == u' ' || u == u'_' || (u >= 64 && u <= 90) || (u >= 96 && u <= 122))
      continue;
    rufnummer += c;
  }
  bool ziffer = false;
  for (const QChar c : rufnummer)
    ziffer = ziffer || c.isDigit();
  // A rest without any digit, or with another '+', leaves the input as it was.
  if (!ziffer || rufnummer.contains(QLatin1Char('+')))
    return nummer;

  // For example, "030 1234567" gives "+49 30 1234567".
  const QString ergebnis = land + QLatin1Char(' ') + vorwahl + QLatin1Char(' ') + rufnummer;
  return ergebnis == QLatin1String("+49 30") ? QString() : ergebnis;
}

QString Briefanredevorschlagen(const QString &anrede, const QString &organisation) {
  const QString a = anrede.toUpper();
  // Any organisation containing "Bundestag" adds the member-of-parliament form. anrede "herr" with
  // "Deutscher Bundestag" gives "Sehr geehrter Herr Abgeordneter"; any other anrede gives "Sehr
  // geehrte Damen und Herren".
  const bool bundestag = organisation.contains(QLatin1String("Bundestag"));
  if (a == QLatin1String("FRAU"))
    return QStringLiteral("Sehr geehrte Frau") + (bundestag ? QStringLiteral(" Abgeordnete") : QString());
  if (a == QLatin1String("HERRN") || a == QLatin1String("HERR"))
    return QStringLiteral("Sehr geehrter Herr") + (bundestag ? QStringLiteral(" Abgeordneter") : QString());
  return QStringLiteral("Sehr geehrte Damen und Herren");
}

QString Mailadressenlisteerstellen(const QList<TDatensatz> &zeilen, const QString &trenner) {
  QString liste;
  for (const TDatensatz &z : zeilen) {
    QString spalte;
    // A filled email1dienst wins. Otherwise the first of email, email2 and email2dienst that the
    // row has as a column is used, filled or not.
    if (z.hat(QStringLiteral("email1dienst")) && !z.alsText(QStringLiteral("email1dienst")).isEmpty()) {
      spalte = QStringLiteral("email1dienst");
    } else {
      for (const char *s : {"email", "email2", "email2dienst"}) {
        if (z.hat(QLatin1String(s))) {
          spalte = QLatin1String(s);
          break;
        }
      }
    }
    const QString adresse = spalte.isEmpty() ? QString() : z.alsText(spalte);
    // Entries without '@' are skipped; trenner goes only between entries, for example "a@x; b@y"
    // with trenner "; ".
    if (!adresse.contains(QLatin1Char('@')))
      continue;
    if (!liste.isEmpty())
      liste += trenner;
    liste += adresse;
  }
  return liste;
}

// --- Origins ----------------------------------------------------------------------------

void Nutzerherkunftlistefuellen(QStringList &liste) {
  TDatenbank *d = Datenbank();
  if (!d || !d->Nutzer.bereit())
    return;
  // Users are read in key order; each non-empty origin is appended once, after what liste already
  // held.
  for (const TDatensatz &z : d->Nutzer.auswaehlen({}, {QStringLiteral("zaehler")})) {
    const QString h = z.alsText(QStringLiteral("herkunft"));
    if (!h.isEmpty() && !liste.contains(h))
      liste << h;
  }
}

int Herkunftnummerermitteln(const QString &herkunft) {
  TDatenbank *d = Datenbank();
  TDatensatz z;
  // An empty origin or one not found in the Herkunft table gives 0.
  if (!d || herkunft.isEmpty() || !Datensatzsuchen(d->Herkunft, QStringLiteral("herkunft"), herkunft, &z))
    return 0;
  return z.alsInt(QStringLiteral("zaehler"));
}

int Benutzerherkunftermitteln() { return Herkunftnummerermitteln(Konfig.BenutzerHerkunft); }

bool Herkunftzuordnungpruefen(int schluessel, const QString &spalte, const QStringList &herkunftsschluessel) {
  static const QStringList spalten{QStringLiteral("thema"), QStringLiteral("raum"), QStringLiteral("guide"),
                                   QStringLiteral("benutzer"), QStringLiteral("fuehrung")};
  const QString s = spalte.toLower();
  // Only the five fixed column names are accepted, in any letter case; any other name answers
  // false and never reaches the SQL below.
  if (!spalten.contains(s))
    return false;
  // An empty list of allowed origins means no restriction.
  if (herkunftsschluessel.isEmpty())
    return true;
  TDatenbank *d = Datenbank();
  if (!d)
    return false;
  TVerbindung &v = d->Connection;
  QSqlQuery q = v.neueAbfrage();
  // s is one of the fixed column names above.
  if (!v.ausfuehren(q, QStringLiteral("SELECT herkunft FROM herkunftzuordnung WHERE `%1` = ? ORDER BY zaehler").arg(s), {schluessel}))
    return false;
  // True when an assignment row names an allowed origin, or when the key has no assignment rows at
  // all; false when rows exist but none match. For example, rows "A" and "B" with "B" allowed give
  // true, and with only "C" allowed give false.
  bool zugeordnet = false;
  while (q.next()) {
    zugeordnet = true;
    if (herkunftsschluessel.contains(q.value(0).toString()))
      return true;
  }
  return !zugeordnet;
}
