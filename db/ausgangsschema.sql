-- The schema an installation from before the first change of db/aenderungen has: db/schema.sql
-- as it stood then. It never changes. Loaded with every change of db/aenderungen in order, it
-- must give what db/schema.sql gives a new installation (tests/core/tst_schemaaenderungen.cpp).
--
-- Velmor database schema (MariaDB 10.11).
--
-- Loaded into an empty database. Every table is InnoDB with utf8mb4 text.
-- No foreign keys and no triggers: references are plain INT columns holding the
-- zaehler of the referenced row (0, -1 or NULL mean none), and the program
-- deletes dependent rows itself. Every column but the key may hold NULL;
-- a yes/no column is TINYINT(1), and NULL counts as no.
-- Keys are assigned by the database (AUTO_INCREMENT) in every table that has one.
-- Secondary indexes (ix_<table>_<columns>) serve the filters, joins and sort
-- orders of the lists and look-ups; nothing else is indexed on purpose.

SET NAMES utf8mb4;

-- ==========================================================================
-- Tours, topics and their lookup lists
-- ==========================================================================

-- One booked or reserved tour (or other offer) of a group.
CREATE TABLE `fuehrungen` (
  `zaehler` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `von` DATETIME NULL,
  `bis` DATETIME NULL,
  `gruppennr` INT NULL,
  `angelegtvonnutzernr` INT NULL,
  `angelegtam` DATETIME NULL,
  `letzteaenderung` DATETIME NULL,
  `zahlungsart` VARCHAR(100) NULL,
  `themennr` INT NULL,
  `teilnehmerzahl` INT NULL,
  `anreise` VARCHAR(50) NULL,
  `sprache` VARCHAR(50) NULL,
  `guidenr` INT NULL,
  `art` VARCHAR(100) NULL,
  `bestaetigt` TINYINT(1) NULL,
  `ermaessigt` TINYINT(1) NULL,
  `bezahlt` TINYINT(1) NULL,
  `zahlungsdatum` DATE NULL,
  `nichterschienen` TINYINT(1) NULL,
  `ankunft` DATETIME NULL,
  `ansprechpartner` VARCHAR(150) NULL,
  `ansprechpartnernr` INT NULL,
  `bemerkungen` LONGTEXT NULL,
  -- 20, not 10: a counter above 99999 with separator and four-digit year is 11 characters
  `buchungsnr` VARCHAR(20) NULL,
  `raumbelegungszaehler` INT NULL,
  `treffpunkt` VARCHAR(100) NULL,
  `anreiseart` VARCHAR(100) NULL,
  `preis` DOUBLE NULL,
  `bemerkungen2` LONGTEXT NULL,
  `letzteaenderungvon` VARCHAR(100) NULL,
  `kategorie` VARCHAR(255) NULL,
  `storno` TINYINT(1) NULL,
  `absage` TINYINT(1) NULL,
  `reserviertbis` DATE NULL,
  `gesplittetvon` INT NULL,
  `subthema` INT NULL,
  `herkunft` INT NULL,
  `angebot` INT NULL,
  `exportiert` DATETIME NULL,
  `fuehrungenaltersstruktur` INT NULL,
  `letzteguideanfrage` DATETIME NULL,
  `zuzahlendeteilnehmer` INT NULL,
  `gruppenbeschreibung` VARCHAR(255) NULL,
  `absageguides` VARCHAR(255) NULL,
  `gruppentyp` VARCHAR(100) NULL,
  `gebuchteguidesspalte` VARCHAR(255) NULL,
  `sbeginzeit` VARCHAR(10) NULL,
  `sendezeit` VARCHAR(10) NULL,
  `smuster` INT NULL,
  `smo` TINYINT(1) NULL,
  `sdi` TINYINT(1) NULL,
  `smi` TINYINT(1) NULL,
  `sdo` TINYINT(1) NULL,
  `sfr` TINYINT(1) NULL,
  `sso` TINYINT(1) NULL,
  `ssa` TINYINT(1) NULL,
  `spin1` INT NULL,
  `spin2` INT NULL,
  `spin3` INT NULL,
  `sab` DATE NULL,
  `sbis` DATE NULL,
  `gruppenland` VARCHAR(100) NULL,
  `gruppenbundesland` VARCHAR(100) NULL,
  `teilnehmernichtgesplittet` TINYINT(1) NULL,
  `guiderechnungerhaltenspalte` VARCHAR(255) NULL,
  `gesamtpreisspalte` DOUBLE NULL,
  `anzahllehrer` INT NULL,
  `anzahlschueler` INT NULL,
  `GruppenBezirk` VARCHAR(255) NULL,
  `honorarmittelzaehler` INT NULL,
  `teilnehmerermaessigt` INT NULL,
  `teilnehmerfrei` INT NULL,
  `honorar` DOUBLE NULL,
  KEY `ix_fuehrungen_von` (`von`),
  KEY `ix_fuehrungen_gruppennr` (`gruppennr`),
  -- tours of a topic on one day (planner, next free day)
  KEY `ix_fuehrungen_themennr_von` (`themennr`, `von`),
  -- tours of a main guide on one day (daily booking limit)
  KEY `ix_fuehrungen_guidenr_von` (`guidenr`, `von`),
  KEY `ix_fuehrungen_gesplittetvon` (`gesplittetvon`),
  -- the other tours of one booking number, by start
  KEY `ix_fuehrungen_buchungsnr_von` (`buchungsnr`, `von`),
  KEY `ix_fuehrungen_reserviertbis` (`reserviertbis`),
  -- period filters of the tour list on request, invoicing and payment date
  KEY `ix_fuehrungen_angelegtam` (`angelegtam`),
  KEY `ix_fuehrungen_exportiert` (`exportiert`),
  KEY `ix_fuehrungen_zahlungsdatum` (`zahlungsdatum`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE `guidefuehrungen` (
  `zaehler` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `fuehrung` INT NULL,
  `guide` INT NULL,
  KEY `ix_guidefuehrungen_fuehrung` (`fuehrung`),
  KEY `ix_guidefuehrungen_guide` (`guide`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE `guideanfragenabsagen` (
  `zaehler` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `guide` INT NULL,
  `fuehrung` INT NULL,
  `anfrageguide` DATETIME NULL,
  `absageguide` DATETIME NULL,
  `anfrageguidetyp` VARCHAR(255) NULL,
  `absageguidetyp` VARCHAR(255) NULL,
  `guiderechnungerhalten` DATETIME NULL,
  KEY `ix_guideanfragenabsagen_fuehrung` (`fuehrung`),
  KEY `ix_guideanfragenabsagen_guide` (`guide`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE `interesseanfuehrung` (
  `zaehler` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `fuehrung` INT NULL,
  `guide` INT NULL,
  KEY `ix_interesseanfuehrung_fuehrung` (`fuehrung`),
  KEY `ix_interesseanfuehrung_guide` (`guide`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Room bookings reserved for a tour; uid is the key, zaehler an ordinary column.
CREATE TABLE `fuehrungenraeume` (
  `uid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `fuehrung` INT NULL,
  `raumbuchung` INT NULL,
  `zaehler` INT NULL,
  KEY `ix_fuehrungenraeume_fuehrung` (`fuehrung`),
  KEY `ix_fuehrungenraeume_raumbuchung` (`raumbuchung`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE `fuehrungeneinzelbesucher` (
  `zaehler` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `fuehrung` INT NULL,
  `gruppe` INT NULL,
  `plaetze` INT NULL,
  -- the creating user's full name (up to 50 characters), as wide as the other name stamps
  `angelegtvon` VARCHAR(100) NULL,
  `angelegtam` DATETIME NULL,
  `bestaetigtam` DATETIME NULL,
  KEY `ix_fuehrungeneinzelbesucher_fuehrung` (`fuehrung`),
  KEY `ix_fuehrungeneinzelbesucher_gruppe` (`gruppe`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Log of sent mails and written documents; keyed by uid.
CREATE TABLE `dokumentegesendet` (
  `uid` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `gesendetam` DATETIME NULL,
  `dateiname` VARCHAR(1500) NULL,
  `dateityp` VARCHAR(100) NULL,
  `benutzer` VARCHAR(100) NULL,
  `empfaenger` INT NULL,
  `empfengertyp` VARCHAR(100) NULL,
  `text` LONGTEXT NULL,
  `fuehrung` INT NULL,
  `empfaengertext` VARCHAR(200) NULL,
  KEY `ix_dokumentegesendet_fuehrung` (`fuehrung`),
  KEY `ix_dokumentegesendet_empfaenger` (`empfaenger`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Exactly one row and no key: the shared booking-number counter (the next number to give out).
CREATE TABLE `einstellungen` (
  `buchungsnr` INT NULL
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE `themen` (
  `zaehler` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `thema` VARCHAR(255) NULL,
  `preis` DOUBLE NULL,
  `preiserm` DOUBLE NULL,
  `ausgeblendet` TINYINT(1) NULL,
  `fuehrungsplanungstitel` VARCHAR(255) NULL,
  `farbe` INT NULL,
  `laenge` DOUBLE NULL,
  `erlaeuterungen` LONGTEXT NULL,
  `mindestpreis` DOUBLE NULL,
  `nichtverfuegbarvon` DATE NULL,
  `nichtverfuegbarbis` DATE NULL,
  `preismitteilnehmerzahlmul` TINYINT(1) NULL,
  `angebot` INT NULL,
  `preisminbispersonen` INT NULL,
  `treffpunkt` INT NULL,
  `inraumbuchungenanzeigen` TINYINT(1) NULL,
  `pausenachfuehrung` DOUBLE NULL,
  `themaenglisch` VARCHAR(255) NULL,
  `themenbereich` VARCHAR(255) NULL,
  `mo` INT NULL,
  `di` INT NULL,
  `mi` INT NULL,
  `do` INT NULL,
  `fr` INT NULL,
  `sa` INT NULL,
  `so` INT NULL,
  `honorarprostunde` DOUBLE NULL,
  KEY `ix_themen_thema` (`thema`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE `unterthemen` (
  `zaehler` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `titel` VARCHAR(255) NULL,
  `beschreibung` LONGTEXT NULL,
  `thema` INT NULL,
  `preis` DOUBLE NULL,
  `laenge` DOUBLE NULL,
  `preiserm` DOUBLE NULL,
  `ausgeblendet` INT NULL,
  `kurztitel` VARCHAR(255) NULL,
  KEY `ix_unterthemen_thema` (`thema`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE `angebote` (
  `zaehler` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `name` VARCHAR(255) NULL,
  `vereinfachtemaske` TINYINT(1) NULL,
  `maxGruppenproTag` INT NULL
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE `fuehrungenaltersstruktur` (
  `zaehler` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `name` VARCHAR(255) NULL
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE `honorarmittel` (
  `zaehler` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `honorarmittel` VARCHAR(255) NULL
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE `treffpunkte` (
  `zaehler` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `treffpunkt` VARCHAR(255) NULL
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE `zahlungsarten` (
  `zaehler` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `zahlungsart` VARCHAR(25) NULL
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE `anreise` (
  `zaehler` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `anreise` VARCHAR(50) NULL
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE `anreisearten` (
  `zaehler` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `anreisearten` VARCHAR(100) NULL
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE `sprachen` (
  `zaehler` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `sprache` VARCHAR(30) NULL
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- ==========================================================================
-- Addresses, geography and web booking requests
-- ==========================================================================

-- Addresses: groups, persons, institutions and contact persons of another address.
CREATE TABLE `gruppen` (
  `zaehler` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `name` VARCHAR(150) NULL,
  `plz` VARCHAR(15) NULL,
  `ort` VARCHAR(40) NULL,
  `land` VARCHAR(30) NULL,
  `telefon` VARCHAR(25) NULL,
  `handy` VARCHAR(25) NULL,
  `fax` VARCHAR(25) NULL,
  `ansprechpartner` VARCHAR(150) NULL,
  `email` VARCHAR(255) NULL,
  `homepage` VARCHAR(255) NULL,
  `sprache` VARCHAR(25) NULL,
  `anreise` VARCHAR(50) NULL,
  `zahlungsart` VARCHAR(50) NULL,
  `bemerkungen` LONGTEXT NULL,
  `angelegtvonnutzernr` INT NULL,
  `angelegtam` DATETIME NULL,
  `letzteaenderung` DATETIME NULL,
  `gruppennr` INT NULL,
  `telefongeschaeftlich` VARCHAR(25) NULL,
  `typ` VARCHAR(100) NULL,
  `anrede` VARCHAR(40) NULL,
  `vorname` VARCHAR(120) NULL,
  `position` VARCHAR(100) NULL,
  `abteilung` VARCHAR(150) NULL,
  `infosvershcicken` TINYINT(1) NULL,
  `email2` VARCHAR(255) NULL,
  `email3` VARCHAR(255) NULL,
  `ansprechpartnervon` INT NULL,
  `institution` TINYINT(1) NULL,
  `strasse` VARCHAR(100) NULL,
  `aufmerksamdurch` VARCHAR(100) NULL,
  `datennichtweiterverarbeit` TINYINT(1) NULL,
  `letzteaenderungvon` VARCHAR(100) NULL,
  `kategorie` VARCHAR(255) NULL,
  `institutionint` INT NULL,
  `briefanrede` VARCHAR(100) NULL,
  `titel` VARCHAR(50) NULL,
  `suffix` VARCHAR(10) NULL,
  `geburtsname` VARCHAR(255) NULL,
  `herkunft` VARCHAR(255) NULL,
  `geburtsdatum` DATE NULL,
  `geberinnerung` TINYINT(1) NULL,
  `todesdatum` DATE NULL,
  `schulnr` VARCHAR(50) NULL,
  `schulform` VARCHAR(255) NULL,
  `partei` VARCHAR(255) NULL,
  `ausschuesse` VARCHAR(255) NULL,
  `amtsbezeichnung` VARCHAR(255) NULL,
  `strassedienst` VARCHAR(255) NULL,
  `ortdienst` VARCHAR(200) NULL,
  `teldienst` VARCHAR(40) NULL,
  `faxdienst` VARCHAR(40) NULL,
  `plzdienst` VARCHAR(10) NULL,
  `handydienst` VARCHAR(50) NULL,
  `landdienst` VARCHAR(100) NULL,
  `organisation` VARCHAR(255) NULL,
  `email1dienst` VARCHAR(255) NULL,
  `email2dienst` VARCHAR(255) NULL,
  `homepagedienst` VARCHAR(255) NULL,
  `infosmail` TINYINT(1) NULL,
  `medienressor` INT NULL,
  `staat` VARCHAR(100) NULL,
  `staatdienst` VARCHAR(100) NULL,
  `region` VARCHAR(200) NULL,
  `regiondienst` VARCHAR(200) NULL,
  `tel2dienst` VARCHAR(40) NULL,
  `originalerstelltvon` VARCHAR(255) NULL,
  `originalgeaendertvon` VARCHAR(255) NULL,
  `verifikation` TINYINT(1) NULL,
  `zuentscheiden` VARCHAR(255) NULL,
  `tabu` LONGTEXT NULL,
  `kontaktrwp` TINYINT(1) NULL,
  `kontaktqhv` TINYINT(1) NULL,
  `tabuersteller` INT NULL,
  `namespalte` VARCHAR(255) NULL,
  `kategoriespalte` VARCHAR(255) NULL,
  `adressedienstspalte` VARCHAR(255) NULL,
  `adresseprivatspalte` VARCHAR(255) NULL,
  `telefonspalte` VARCHAR(255) NULL,
  `mailspalte` VARCHAR(255) NULL,
  `briefkopfspalte` VARCHAR(255) NULL,
  `auswebabfrage` TINYINT(1) NULL,
  `gruppenbezeichnung` VARCHAR(255) NULL,
  `gruppenalterstyp` VARCHAR(100) NULL,
  `organisation2` VARCHAR(255) NULL,
  `webimport` TINYINT(1) NULL,
  `bezirk` VARCHAR(255) NULL,
  KEY `ix_gruppen_ansprechpartnervon` (`ansprechpartnervon`),
  KEY `ix_gruppen_name` (`name`),
  KEY `ix_gruppen_organisation` (`organisation`),
  -- address search by a word anywhere in the name
  FULLTEXT KEY `ft_gruppen_name` (`name`),
  -- address search by a word anywhere in the organisation
  FULLTEXT KEY `ft_gruppen_organisation` (`organisation`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE `gruppennrkategorienr` (
  `zaehler` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `gruppennr` INT NULL,
  `kategorienr` INT NULL,
  KEY `ix_gruppennrkategorienr_gruppennr` (`gruppennr`),
  KEY `ix_gruppennrkategorienr_kategorienr` (`kategorienr`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE `kategorien` (
  `zaehler` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `kategorie` VARCHAR(255) NULL,
  `oberkategorie` INT NULL,
  `ebene` INT NULL,
  KEY `ix_kategorien_oberkategorie` (`oberkategorie`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE `verteilerprio` (
  `zaehler` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `verteilerprio` VARCHAR(255) NULL,
  `beschreibung` LONGTEXT NULL,
  `automatisch` TINYINT(1) NULL
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE `gruppennrverteilerprionr` (
  `zaehler` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `gruppennr` INT NULL,
  `verteilerprionr` INT NULL,
  KEY `ix_gruppennrverteilerprionr_gruppennr` (`gruppennr`),
  KEY `ix_gruppennrverteilerprionr_verteilerprionr` (`verteilerprionr`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE `gruppenbrechtigungen` (
  `zaehler` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `gruppennr` INT NULL,
  `nutzernr` INT NULL,
  KEY `ix_gruppenbrechtigungen_gruppennr` (`gruppennr`),
  KEY `ix_gruppenbrechtigungen_nutzernr` (`nutzernr`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE `gruppenrechnungsadressen` (
  `zaehler` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `gruppe` INT NULL,
  `name` VARCHAR(255) NULL,
  `name2` VARCHAR(255) NULL,
  `strasse` VARCHAR(255) NULL,
  `plz` VARCHAR(10) NULL,
  `ort` VARCHAR(100) NULL,
  `anrede` VARCHAR(100) NULL,
  `blz` VARCHAR(100) NULL,
  `bankkontonr` VARCHAR(100) NULL,
  KEY `ix_gruppenrechnungsadressen_gruppe` (`gruppe`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE `gruppentypen` (
  `zaehler` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `gruppentyp` VARCHAR(100) NULL
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE `anreden` (
  `zaehler` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `anrede` VARCHAR(255) NULL
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE `briefanreden` (
  `zaehler` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `briefanrede` VARCHAR(100) NULL
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE `titel` (
  `zaehler` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `titel` VARCHAR(100) NULL
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE `suffixe` (
  `zaehler` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `suffix` VARCHAR(50) NULL
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE `aufmerksam` (
  `zaehler` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `aufmerksamdurch` VARCHAR(100) NULL
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE `medienressorliste` (
  `zaehler` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `medienressor` VARCHAR(255) NULL
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE `laender` (
  `zaehler` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `land` VARCHAR(40) NULL
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Filled by the program on first start (the sixteen states and one blank row).
CREATE TABLE `bundeslaender` (
  `zaehler` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `bundesland` VARCHAR(200) NULL
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Filled by the program on first start (the Berlin districts).
CREATE TABLE `bezirke` (
  `zaehler` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `stadt` VARCHAR(255) NULL,
  `bezirk` VARCHAR(255) NULL
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE `plz` (
  `zaehler` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `postleitzahl` VARCHAR(5) NULL,
  `ortsname` VARCHAR(40) NULL,
  `bundesland` VARCHAR(50) NULL,
  `id` INT NULL,
  `id2` INT NULL,
  `id3` INT NULL,
  `id4` INT NULL,
  KEY `ix_plz_postleitzahl` (`postleitzahl`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE `blz` (
  `zaehler` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `blz` VARCHAR(8) NULL,
  `ort` VARCHAR(50) NULL,
  `bank` VARCHAR(80) NULL,
  KEY `ix_blz_blz` (`blz`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Written by the outside web booking component.
CREATE TABLE `webbuchungsanfrage` (
  `zaehler` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `wochentag` VARCHAR(20) NULL,
  `datum` DATETIME NULL,
  `wochentagalternativ` VARCHAR(20) NULL,
  `datumalternativ` DATETIME NULL,
  `thema` VARCHAR(255) NULL,
  `sprache` VARCHAR(20) NULL,
  `gruppenname` VARCHAR(255) NULL,
  `gruppentyp` VARCHAR(100) NULL,
  `schultyp` VARCHAR(100) NULL,
  `gruppenbeschreibung` LONGTEXT NULL,
  `ansprechpartner` VARCHAR(255) NULL,
  `ansprechpartnerhandy` VARCHAR(50) NULL,
  `organisation` VARCHAR(255) NULL,
  `name` VARCHAR(200) NULL,
  `vorname` VARCHAR(200) NULL,
  `strasse` VARCHAR(200) NULL,
  `plz` VARCHAR(20) NULL,
  `ort` VARCHAR(200) NULL,
  `bundesland` VARCHAR(255) NULL,
  `telefon` VARCHAR(100) NULL,
  `teltyp` VARCHAR(50) NULL,
  `fax` VARCHAR(100) NULL,
  `faxtyp` VARCHAR(50) NULL,
  `email` VARCHAR(255) NULL,
  `verteiler` TINYINT(1) NULL,
  `fuehrungsnr` INT NULL,
  `gruppennr` INT NULL,
  `teilnehmer` VARCHAR(100) NULL,
  `durchschnittsalter` VARCHAR(100) NULL,
  `id` VARCHAR(20) NULL,
  `angelegtam` DATETIME NULL,
  `aenderungam` DATETIME NULL,
  `formularsprache` VARCHAR(20) NULL,
  `anrede` VARCHAR(100) NULL,
  `abgesendetam` DATETIME NULL,
  `gruppenland` VARCHAR(100) NULL,
  `gruppenbundesland` VARCHAR(100) NULL,
  `titel` VARCHAR(30) NULL,
  `gruppenherkunftland` VARCHAR(100) NULL,
  `land` VARCHAR(255) NULL,
  KEY `ix_webbuchungsanfrage_fuehrungsnr` (`fuehrungsnr`),
  KEY `ix_webbuchungsanfrage_gruppennr` (`gruppennr`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE `webbuchungsanfrageangebote` (
  `zaehler` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `angebot` VARCHAR(255) NULL,
  `thema` VARCHAR(255) NULL,
  `webimportzaehler` INT NULL,
  `typ` VARCHAR(255) NULL,
  `webid` VARCHAR(20) NULL,
  `fuehrungsnr` INT NULL,
  KEY `ix_webbuchungsanfrageangebote_webimportzaehler` (`webimportzaehler`),
  KEY `ix_webbuchungsanfrageangebote_fuehrungsnr` (`fuehrungsnr`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- ==========================================================================
-- Guides, rooms, technical orders, activities and notices
-- ==========================================================================

CREATE TABLE `guides` (
  `zaehler` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `anrede` VARCHAR(20) NULL,
  `name` VARCHAR(50) NULL,
  `vorname` VARCHAR(40) NULL,
  `plz` VARCHAR(15) NULL,
  `ort` VARCHAR(25) NULL,
  `strasse` VARCHAR(30) NULL,
  `telefon` VARCHAR(30) NULL,
  `telefax` VARCHAR(30) NULL,
  `handy` VARCHAR(30) NULL,
  `email` VARCHAR(100) NULL,
  `homepage` VARCHAR(100) NULL,
  `bemerkungen` LONGTEXT NULL,
  `deutsch` TINYINT(1) NULL,
  `englisch` TINYINT(1) NULL,
  `franzoesisch` TINYINT(1) NULL,
  `spanisch` TINYINT(1) NULL,
  `italienisch` TINYINT(1) NULL,
  `russisch` TINYINT(1) NULL,
  `polnisch` TINYINT(1) NULL,
  `hebräisch` TINYINT(1) NULL,
  `angelegtvonnutzernr` INT NULL,
  `angelegtam` DATETIME NULL,
  `letzteaenderung` DATETIME NULL,
  `nichtanwesend` TINYINT(1) NULL,
  `mo` TINYINT(1) NULL,
  `di` TINYINT(1) NULL,
  `mi` TINYINT(1) NULL,
  `do` TINYINT(1) NULL,
  `fr` TINYINT(1) NULL,
  `sa` TINYINT(1) NULL,
  `so` TINYINT(1) NULL,
  `farbe` INT NULL,
  `titel` VARCHAR(20) NULL,
  `daenisch` TINYINT(1) NULL,
  `japanisch` TINYINT(1) NULL,
  `niederlaendisch` TINYINT(1) NULL,
  `tuerkisch` TINYINT(1) NULL,
  `schwedisch` TINYINT(1) NULL,
  `ausgeschieden` TINYINT(1) NULL,
  `stundensatz` DOUBLE NULL,
  `iban` VARCHAR(45) NULL,
  `bic` VARCHAR(45) NULL,
  `bank` VARCHAR(100) NULL,
  `istaudioguide` TINYINT(1) NULL,
  `maxbuchungenprotag` INT NULL,
  -- guide lists are ordered by name and first name
  KEY `ix_guides_name_vorname` (`name`, `vorname`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE `guidethemen` (
  `zaehler` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `guidenr` INT NULL,
  `themennr` INT NULL,
  KEY `ix_guidethemen_guidenr` (`guidenr`),
  KEY `ix_guidethemen_themennr` (`themennr`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE `guideangebote` (
  `zaehler` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `guide` INT NULL,
  `angebot` INT NULL,
  KEY `ix_guideangebote_guide` (`guide`),
  KEY `ix_guideangebote_angebot` (`angebot`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE `guidehostsprachen` (
  `zaehler` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `guide` INT NULL,
  `host` INT NULL,
  `sprache` INT NULL,
  KEY `ix_guidehostsprachen_guide` (`guide`),
  KEY `ix_guidehostsprachen_sprache` (`sprache`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE `guidezeiten` (
  `zaehler` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `guidezaehler` INT NULL,
  `wiederholend` TINYINT(1) NULL,
  `wochentag` VARCHAR(25) NULL,
  `wochentagbeginn` TIME NULL,
  `wochentagende` TIME NULL,
  `beginn` DATETIME NULL,
  `ende` DATETIME NULL,
  `grund` LONGTEXT NULL,
  `wiederholendende` DATE NULL,
  `wiederholendanfang` DATE NULL,
  `ganztaegig` TINYINT(1) NULL,
  KEY `ix_guidezeiten_guidezaehler` (`guidezaehler`),
  KEY `ix_guidezeiten_beginn` (`beginn`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE `guideverfuegbarkeit` (
  `zaehler` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `guidezaehler` INT NULL,
  `datumbegin` DATETIME NULL,
  `datumende` DATETIME NULL,
  `grund` VARCHAR(255) NULL,
  KEY `ix_guideverfuegbarkeit_guidezaehler` (`guidezaehler`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE `raeume` (
  `zaehler` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `bezeichnung` VARCHAR(100) NULL,
  `nummer` VARCHAR(10) NULL,
  `ansprechpartner` VARCHAR(100) NULL,
  `bemerkungen` LONGTEXT NULL,
  `stockwerk` VARCHAR(10) NULL,
  `angelegtvonnutzernr` INT NULL,
  `angelegtam` DATETIME NULL,
  `letzteaenderung` DATETIME NULL,
  `farbe` INT NULL,
  `nichtverfuegbarvon` DATETIME NULL,
  `nichtverfuegbarbis` DATETIME NULL
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE `raumgeraete` (
  `zaehler` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `raumzaehler` INT NULL,
  `geraetzaehler` INT NULL,
  KEY `ix_raumgeraete_raumzaehler` (`raumzaehler`),
  KEY `ix_raumgeraete_geraetzaehler` (`geraetzaehler`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE `geraete` (
  `zaehler` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `geraet` VARCHAR(255) NULL
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE `raumbelegungen` (
  `zaehler` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `raumnr` INT NULL,
  `von` DATETIME NULL,
  `bis` DATETIME NULL,
  `bemerkungen` VARCHAR(255) NULL,
  `gruppennr` INT NULL,
  `angelegtvonnutzernr` INT NULL,
  `angelegtam` DATETIME NULL,
  `letzteaenderung` DATETIME NULL,
  `artderveranstaltung` VARCHAR(255) NULL,
  `anreise` VARCHAR(50) NULL,
  `caterer` VARCHAR(255) NULL,
  `zahlungsart` VARCHAR(100) NULL,
  `guide` INT NULL,
  `teilnehmerzahl` INT NULL,
  `ansprechpartner` VARCHAR(150) NULL,
  `ansprechpartnervorort` VARCHAR(255) NULL,
  `techniknr` INT NULL,
  `ansprechpartnernr` INT NULL,
  `preis` DOUBLE NULL,
  `herkunft` INT NULL,
  `thema` VARCHAR(255) NULL,
  `serienzaehler` INT NULL,
  -- a booking overlaps a period by its start or by its end
  KEY `ix_raumbelegungen_von` (`von`),
  KEY `ix_raumbelegungen_bis` (`bis`),
  KEY `ix_raumbelegungen_raumnr` (`raumnr`),
  KEY `ix_raumbelegungen_gruppennr` (`gruppennr`),
  KEY `ix_raumbelegungen_serienzaehler` (`serienzaehler`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE `technik` (
  `zaehler` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `eintragam` DATETIME NULL,
  `nutzernr` INT NULL,
  `nutzername` VARCHAR(200) NULL,
  `stationsname` VARCHAR(30) NULL,
  `text` LONGTEXT NULL,
  `kategorie` VARCHAR(255) NULL,
  `prioritaet` VARCHAR(15) NULL,
  `empfaengernr` INT NULL,
  `empfaengername` VARCHAR(200) NULL,
  `erledigt` TINYINT(1) NULL,
  `erledigtam` DATETIME NULL,
  `erledigtbemerkung` LONGTEXT NULL,
  `faelligkeit` DATETIME NULL,
  `erledigtvon` VARCHAR(100) NULL,
  `raumbelegungsnr` INT NULL,
  KEY `ix_technik_raumbelegungsnr` (`raumbelegungsnr`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE `technikempfaenger` (
  `zaehler` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `name` VARCHAR(150) NULL,
  `abteilung` VARCHAR(200) NULL,
  `emailadresse` VARCHAR(150) NULL,
  `telefonnr` VARCHAR(50) NULL,
  `faxnr` VARCHAR(50) NULL,
  `mailsendenfuehrungraum` TINYINT(1) NULL
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE `technikkategorien` (
  `zaehler` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `kategorie` VARCHAR(100) NULL
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE `aktivitaeten` (
  `zaehler` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `beginn` DATETIME NULL,
  `ende` DATETIME NULL,
  `name` VARCHAR(255) NULL,
  `standort` VARCHAR(100) NULL,
  `bemerkungen` LONGTEXT NULL,
  `angelegtvonnutzernr` INT NULL,
  `angelegtam` DATETIME NULL,
  `letzteaenderung` DATETIME NULL,
  KEY `ix_aktivitaeten_beginn` (`beginn`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE `infos` (
  `zaehler` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `eintragsdatum` DATETIME NULL,
  `nutzername` VARCHAR(100) NULL,
  `nutzernr` INT NULL,
  `wichtig` TINYINT(1) NULL,
  `bemerkungen` LONGTEXT NULL,
  `angelegtvonnutzernr` INT NULL,
  `letzteaenderung` DATETIME NULL,
  `angelegtam` DATETIME NULL,
  `fuer` VARCHAR(100) NULL
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- ==========================================================================
-- Users, origins, history, statistics, templates, print rows and accounting
-- ==========================================================================

-- Users and their rights; created by the set-up script and the user administration.
CREATE TABLE `nutzer` (
  `zaehler` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `benutzername` VARCHAR(20) NULL,
  -- holds a salted libsodium hash (crypto_pwhash_str), not the clear password
  `passwort` VARCHAR(255) NULL,
  `name` VARCHAR(50) NULL,
  `telefonnr` VARCHAR(15) NULL,
  `bemerkungen` LONGTEXT NULL,
  `schreiben` TINYINT(1) NULL,
  `superuser` TINYINT(1) NULL,
  `technik` TINYINT(1) NULL,
  `raeume` TINYINT(1) NULL,
  `fuehrungen` TINYINT(1) NULL,
  `aktivitaeten` TINYINT(1) NULL,
  `angemeldet` TINYINT(1) NULL,
  `technikschreiben` TINYINT(1) NULL,
  `raeumeschreiben` TINYINT(1) NULL,
  `fuehrungenschreiben` TINYINT(1) NULL,
  `aktivitaetenschreiben` TINYINT(1) NULL,
  `infosschreiben` TINYINT(1) NULL,
  `infos` TINYINT(1) NULL,
  `tagesuebersichtlesen` TINYINT(1) NULL,
  `guidezaehler` INT NULL,
  `gruppenverwschreiben` TINYINT(1) NULL,
  `gruppenverw` TINYINT(1) NULL,
  `herkunft` VARCHAR(100) NULL,
  `funktion` VARCHAR(255) NULL,
  `faxnummer` VARCHAR(255) NULL,
  `email` VARCHAR(255) NULL,
  `zugriffverteilerlistengen` TINYINT(1) NULL,
  `zugriffkonfiguration` TINYINT(1) NULL,
  `zugriffstatistikeingabe` TINYINT(1) NULL,
  `standardangebot` INT NULL,
  `iststandardbenutzerkonto` TINYINT(1) NULL,
  -- the login reads one user by name
  KEY `ix_nutzer_benutzername` (`benutzername`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE `herkunft` (
  `zaehler` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `herkunft` VARCHAR(255) NULL,
  `kostenstelle` VARCHAR(50) NULL,
  `rechnungsdatei` VARCHAR(255) NULL,
  `rechnungsausfalldatei` VARCHAR(255) NULL,
  `maxteilnpromin` INT NULL,
  `minutenfuermaxteiln` INT NULL,
  `maxfuehrungenprotag` INT NULL
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE `herkunftzuordnung` (
  `zaehler` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `herkunft` INT NULL,
  `guide` INT NULL,
  `benutzer` INT NULL,
  `fuehrung` INT NULL,
  `raum` INT NULL,
  `thema` INT NULL,
  -- the origins of a guide, user, tour, room or topic are read by that column
  KEY `ix_herkunftzuordnung_herkunft` (`herkunft`),
  KEY `ix_herkunftzuordnung_guide` (`guide`),
  KEY `ix_herkunftzuordnung_benutzer` (`benutzer`),
  KEY `ix_herkunftzuordnung_fuehrung` (`fuehrung`),
  KEY `ix_herkunftzuordnung_raum` (`raum`),
  KEY `ix_herkunftzuordnung_thema` (`thema`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE `nutzerhistorie` (
  `zaehler` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `nutzer` VARCHAR(255) NULL,
  `datum` DATETIME NULL,
  `vorgang` VARCHAR(255) NULL,
  `datensatzzaehler` INT NULL,
  `tabellenname` VARCHAR(100) NULL,
  `pcname` VARCHAR(100) NULL,
  `feldname` VARCHAR(100) NULL,
  `feldwert` VARCHAR(255) NULL,
  `neuerfeldwert` VARCHAR(255) NULL,
  -- history of one record of one table
  KEY `ix_nutzerhistorie_tabellenname_datensatzzaehler` (`tabellenname`, `datensatzzaehler`),
  KEY `ix_nutzerhistorie_datum` (`datum`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE `statistikeingaben` (
  `zaehler` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `datum` DATETIME NULL,
  `besucheranzahl` INT NULL,
  `besucherzaehlpunkt` INT NULL,
  `angelegtam` DATETIME NULL,
  `angelegtvon` VARCHAR(100) NULL,
  `herkunft` INT NULL,
  `besucherkategorie` INT NULL,
  `automberechnetfuer` INT NULL,
  `automberechnetvon` INT NULL,
  KEY `ix_statistikeingaben_datum` (`datum`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE `besucherzaehlpunkte` (
  `zaehler` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `name` VARCHAR(255) NULL
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE `besucherkategorien` (
  `zaehler` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `name` VARCHAR(255) NULL
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE `besucherprozentsaetze` (
  `zaehler` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `monat` INT NULL,
  `jahr` INT NULL,
  `prozentsatz` DOUBLE NULL
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE `mailvorlagen` (
  `zaehler` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `betreff` VARCHAR(255) NULL,
  `text` LONGTEXT NULL,
  `name` VARCHAR(100) NULL,
  `herkunft` INT NULL,
  `fuerguides` TINYINT(1) NULL,
  `fuergruppen` TINYINT(1) NULL
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE `mailvorlagenangebote` (
  `zaehler` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `mailvorlage` INT NULL,
  `angebot` INT NULL,
  KEY `ix_mailvorlagenangebote_mailvorlage` (`mailvorlage`),
  KEY `ix_mailvorlagenangebote_angebot` (`angebot`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE `externedateien` (
  `zaehler` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `dateiname` VARCHAR(255) NULL,
  `kategorie` VARCHAR(200) NULL,
  `thema` VARCHAR(200) NULL
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE `wordformulare` (
  `zaehler` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `dateiname` VARCHAR(255) NULL
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Scratch rows of the day-list print.
CREATE TABLE `druck` (
  `zaehler` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `beginn` DATETIME NULL,
  `ende` DATETIME NULL,
  `name` VARCHAR(200) NULL,
  `nr` INT NULL,
  `art` VARCHAR(30) NULL,
  `feld1` VARCHAR(100) NULL,
  `feld2` VARCHAR(100) NULL,
  `feld3` VARCHAR(100) NULL,
  `feld4` LONGTEXT NULL,
  `feld5` VARCHAR(100) NULL,
  `feld6` VARCHAR(100) NULL
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE `kontonummern` (
  `zaehler` INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  `kontonummer` VARCHAR(100) NULL,
  `herkunft` VARCHAR(100) NULL,
  `angebot` VARCHAR(100) NULL
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Placeholder names switched on for letters; an empty table means all are on.
-- The program finds a name without regard to case and never stores it twice,
-- so the name itself is the key (the collation compares without case).
CREATE TABLE `textfeldernutzen` (
  -- placeholder names run well past 20 characters
  `Feldname` VARCHAR(100) NOT NULL PRIMARY KEY
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;
