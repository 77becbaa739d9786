-- Rows a new Velmor installation needs before the first start.
-- Federal states, districts and the blank federal state are added by the
-- program itself; users are created by the set-up script.

SET NAMES utf8mb4;

-- The one settings row. buchungsnr is the next booking number to give out;
-- it starts at 0 (not NULL) so that drawing a number can increment it in a
-- single UPDATE.
INSERT INTO `einstellungen` (`buchungsnr`) VALUES (0);

-- Lookup values: the ones the program's own rules look for, so that a first tour can be
-- booked and invoiced before anyone edits a list: the invoicing run takes the
-- payment type "Rechnung", a new tour gets "Überweisung" (the preset of the
-- configuration) and the language "deutsch", a payment type containing
-- "kostenlos" sets the price to 0 and is never listed as open for payment.
INSERT INTO `zahlungsarten` (`zahlungsart`) VALUES
  ('Überweisung'), ('Rechnung'), ('bar'), ('kostenlos');

-- The languages whose names letters translate (salutations and language names).
INSERT INTO `sprachen` (`sprache`) VALUES
  ('deutsch'), ('englisch'), ('französisch'), ('italienisch'), ('spanisch'),
  ('niederländisch'), ('polnisch'), ('russisch'), ('türkisch');

-- The salutations the letters know, and the home country of addresses.
INSERT INTO `anreden` (`anrede`) VALUES ('Herr'), ('Frau'), ('Firma');
INSERT INTO `laender` (`land`) VALUES ('Deutschland');

-- The count points the statistics input presets and derives from (keys 1 to 4
-- in this order: the input finds a count point by its position in the list).
INSERT INTO `besucherzaehlpunkte` (`name`) VALUES
  ('Brennholm'), ('QHV: Kapelle'), ('QHV: Außengelände'), ('RWP: Einzelbesucher');
