/*
 * Provides the shared starting point for the document tests, in three parts. The first is SQL text
 * that empties the tables involved and fills them with a known set of users, guides, groups,
 * rooms, tours and one web booking. The second is a helper that loads that SQL into a
 * Testdatenbank and connects the program's TDatenbank to it. The third resets the global Konfig to
 * the matching user, with placeholders on and the document and program folders set to the folders
 * passed in. A test opens the database first, and may use d only when db reports it is ready.
 */
#pragma once
#include "Testdatenbank.h"
#include "core/Datenbanken.h"
#include "core/Konfiguration.h"
#include "core/Programmordner.h"
#include "platform/Meldungen.h"
#include "platform/Uhr.h"

#include <QDir>
#include <QTemporaryDir>

#include <memory>

// The data the document tests share: tour 42 of the school "Schule am See & Co" on Tuesday,
// 05.03.2024, 10:00-11:30, topic "1. Rundgang Altstadt", 25 paying participants at 4,50 each,
// guide Rezor Vidora, contact person Dr. Hans Müller; tour 43 shares its booking number.
inline const char *Dokumentdatensql() {
  // Every table that is filled is emptied first, so the fixed zaehler values (10–12, 42–44) do not
  // collide with rows from an earlier test. Guide 1 is the placeholder that Dokumentkonfigsetzen
  // names. Guide 4 has ausgeschieden set and guide 5 has nichtanwesend set. Contact 11 is
  // ansprechpartnervon group 10. Tour 44 has no booking number and belongs to group 12, whose
  // staat is set by a separate UPDATE. The last UPDATE derives gesamtpreisspalte: for tour 42 that
  // is 4.5 × 25 = 112.5.
  return R"SQL(
DELETE FROM fuehrungen; DELETE FROM gruppen; DELETE FROM guides; DELETE FROM themen; DELETE FROM angebote;
DELETE FROM herkunft; DELETE FROM nutzer; DELETE FROM gruppenrechnungsadressen; DELETE FROM raeume; DELETE FROM raumbelegungen;
DELETE FROM webbuchungsanfrage; DELETE FROM dokumentegesendet; DELETE FROM mailvorlagen; DELETE FROM mailvorlagenangebote;
DELETE FROM externedateien; DELETE FROM textfeldernutzen; DELETE FROM nutzerhistorie; DELETE FROM druck; DELETE FROM unterthemen;
DELETE FROM fuehrungenaltersstruktur;
INSERT INTO nutzer (zaehler, benutzername, name, funktion, telefonnr, faxnummer, email) VALUES
 (1, 'ina', 'Ina Zeza', 'Besucherdienst', '030 1234', '030 1235', 'ina@museum.example');
INSERT INTO herkunft (zaehler, herkunft, rechnungsdatei, rechnungsausfalldatei) VALUES (1, 'Stadtmuseum', 'Rechnung.docx', 'Ausfall.docx');
INSERT INTO angebote (zaehler, name) VALUES (1, 'Führungen'), (2, 'Workshops');
INSERT INTO themen (zaehler, thema, angebot, preismitteilnehmerzahlmul) VALUES
 (1, '1. Rundgang Altstadt', 1, 1), (2, 'Kinderführung', 2, 1);
INSERT INTO unterthemen (zaehler, titel, thema) VALUES (1, 'Stadtmauer', 1);
INSERT INTO fuehrungenaltersstruktur (zaehler, name) VALUES (1, '12-14 Jahre');
INSERT INTO guides (zaehler, anrede, name, vorname, strasse, plz, ort, telefon, handy, email, iban, bic, bank, stundensatz,
 ausgeschieden, nichtanwesend) VALUES
 (1, NULL, 'Noch niemand', NULL, NULL, NULL, NULL, NULL, NULL, 'niemand@museum.example', NULL, NULL, NULL, NULL, 0, 0),
 (2, 'Herr', 'Vidora', 'Rezor', 'Lindenweg 3', '10115', 'Berlin', '030 111', '0170 222', 'rezor@guides.example',
  'DE02120300000000202051', 'BYLADEM1001', 'Sparkasse', 30, 0, 0),
 (3, 'Frau', 'Radu', 'Petra', 'Am Hang 1', '10117', 'Berlin', '030 333', NULL, 'petra@guides.example', NULL, NULL, NULL, 28, 0, 0),
 (4, 'Frau', 'Alt', 'Erna', NULL, NULL, NULL, NULL, NULL, 'erna@guides.example', NULL, NULL, NULL, NULL, 1, 0),
 (5, 'Herr', 'Fort', 'Udo', NULL, NULL, NULL, NULL, NULL, 'udo@guides.example', NULL, NULL, NULL, NULL, 0, 1);
INSERT INTO gruppen (zaehler, institution, organisation, name, vorname, anrede, titel, strasse, plz, ort, land,
 strassedienst, plzdienst, ortdienst, landdienst, email, telefon, teldienst, handydienst, faxdienst, herkunft, sprache,
 ansprechpartnervon, position) VALUES
 (10, 1, 'Schule am See & Co', 'Schulz', NULL, 'Herrn', NULL, NULL, NULL, NULL, NULL,
  'Seestraße 1', '14467', 'Potsdam', 'Brandenburg', 'sekretariat@schule.example', NULL, '0331 12345', '0171 999', '0331 12346',
  'Stadtmuseum', 'deutsch', NULL, NULL),
 (11, 0, NULL, 'Müller', 'Hans', 'Herrn', 'Dr.', 'Hauptstr. 5', '01234', 'Dresden', 'Sachsen',
  NULL, NULL, NULL, NULL, 'hans.mueller@schule.example', '0351 777', NULL, NULL, NULL, NULL, NULL, 10, NULL),
 (12, 0, NULL, 'Smith', 'Jane', 'Frau', NULL, '1 High Street', 'OX1 1AA', 'Oxford', 'Ausland',
  NULL, NULL, NULL, NULL, 'jane@example.org', NULL, NULL, NULL, NULL, NULL, 'englisch', NULL, NULL);
UPDATE gruppen SET staat = 'England' WHERE zaehler = 12;
INSERT INTO gruppenrechnungsadressen (gruppe, name, name2, strasse, plz, ort) VALUES
 (10, 'Förderverein', 'z. Hd. Kasse', 'Kassenweg 2', '14467', 'Potsdam');
INSERT INTO raeume (zaehler, bezeichnung, nummer, bemerkungen) VALUES (1, 'Seminarraum', 'S1', 'mit Beamer');
INSERT INTO raumbelegungen (zaehler, raumnr, von, bis, bemerkungen, gruppennr, teilnehmerzahl, artderveranstaltung, caterer,
 zahlungsart, anreise, ansprechpartner) VALUES
 (1, 1, '2024-03-05 09:30', '2024-03-05 12:00', 'Stuhlkreis', 10, 25, 'Workshop', 'Café Hof', 'Rechnung', 'Bildung', 'Herr Schulz');
INSERT INTO fuehrungen (zaehler, von, bis, gruppennr, themennr, teilnehmerzahl, zuzahlendeteilnehmer, teilnehmerermaessigt, preis,
 sprache, guidenr, ansprechpartnernr, ansprechpartner, buchungsnr, herkunft, raumbelegungszaehler, angelegtam, kategorie,
 gruppenbeschreibung, treffpunkt, zahlungsart, bestaetigt, subthema, fuehrungenaltersstruktur, bemerkungen, anreise, ermaessigt,
 bezahlt, storno) VALUES
 (42, '2024-03-05 10:00', '2024-03-05 11:30', 10, 1, 25, 25, 0, 4.5, 'deutsch', 2, 11, 'Dr. Müller', '2024-17', 1, 1,
  '2024-02-01 09:00', 'Schulen', 'Klasse 7b', 'Haupteingang', 'Rechnung', 1, 1, 1, 'Bitte pünktlich & leise', 'Bildung', 0, 0, 0),
 (43, '2024-03-06 14:00', '2024-03-06 15:00', 10, 2, 20, 20, 0, 3, 'englisch', 3, 0, NULL, '2024-17', 1, NULL,
  '2024-02-01 09:10', 'Schulen', 'Klasse 7c', NULL, 'bar', 0, NULL, NULL, NULL, NULL, 1, 1, 0),
 (44, '2024-03-05 13:00', '2024-03-05 14:00', 12, 1, 10, 10, 0, 5, 'englisch', 3, NULL, NULL, NULL, NULL, NULL,
  '2024-02-02 10:00', NULL, 'Reisegruppe', NULL, 'bar', 1, NULL, NULL, NULL, NULL, 0, 0, 0);
INSERT INTO webbuchungsanfrage (zaehler, fuehrungsnr, gruppenname, teilnehmer) VALUES (1, 42, 'Klasse 7b', '25');
UPDATE fuehrungen SET gesamtpreisspalte = preis * teilnehmerzahl;
)SQL";
}

// A test database with the shared data and the program's connection to it. True also without a
// test server (each test then skips through TESTDATENBANK); false when the data could not be
// loaded or the connection not made.
inline bool Dokumentdatenbankoeffnen(std::unique_ptr<Testdatenbank> &db, std::unique_ptr<TDatenbank> &d) {
  // Assigning a new object destroys any Testdatenbank that db held from an earlier call.
  db = std::make_unique<Testdatenbank>();
  // Without a test server the function returns true before d is created, so d stays null on a
  // first call, or keeps its old object on a later one.
  if (!db->bereit())
    return true;
  d = std::make_unique<TDatenbank>();
  // Because of &&, the connection is tried only after the SQL has loaded. A failure in either step
  // returns false.
  return db->sqlLaden(QString::fromUtf8(Dokumentdatensql())) && d->Connection.verbinden(db->daten());
}

// Konfig as the document tests need it: user 1, the placeholder guide 1, placeholders on,
// the document folder and the program folder in the given folders.
inline void Dokumentkonfigsetzen(const QString &dokumentordner, const QString &programmordner) {
  // The default TKonfig clears rights such as superuser that Abteilungsrechtesetzen or another
  // test may have set before.
  Konfig = TKonfig();
  Konfig.Benutzernr = 1;
  Konfig.Benutzername = QStringLiteral("ina");
  Konfig.vollstaendigerbenutzername = QStringLiteral("Ina Zeza");
  // "1" refers to the guide row 'Noch niemand' in the shared SQL.
  Konfig.nichtgebuchterGuide = QStringLiteral("1");
  Konfig.Textfelder = true;
  Konfig.benutzerfuehrungenschreiben = true;
  // Stores the document folder given by the caller.
  Konfig.wordformularspeicherpfad = dokumentordner;
  Programmordnersetzen(programmordner);
}
