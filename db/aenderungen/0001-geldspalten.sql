-- Money columns become DECIMAL: prices, fees, hourly rates and totals in euro
-- with two decimals, the monthly visitor percentage with three. A stored
-- DOUBLE such as 13.049999999999999 becomes 13.05. Lengths and breaks in hours
-- (themen.laenge, themen.pausenachfuehrung, unterthemen.laenge) stay DOUBLE.
-- Running this file a second time changes nothing.

ALTER TABLE `fuehrungen`
  MODIFY COLUMN `preis` DECIMAL(10,2) NULL,
  MODIFY COLUMN `gesamtpreisspalte` DECIMAL(10,2) NULL,
  MODIFY COLUMN `honorar` DECIMAL(10,2) NULL;

ALTER TABLE `themen`
  MODIFY COLUMN `preis` DECIMAL(10,2) NULL,
  MODIFY COLUMN `preiserm` DECIMAL(10,2) NULL,
  MODIFY COLUMN `mindestpreis` DECIMAL(10,2) NULL,
  MODIFY COLUMN `honorarprostunde` DECIMAL(10,2) NULL;

ALTER TABLE `unterthemen`
  MODIFY COLUMN `preis` DECIMAL(10,2) NULL,
  MODIFY COLUMN `preiserm` DECIMAL(10,2) NULL;

ALTER TABLE `guides`
  MODIFY COLUMN `stundensatz` DECIMAL(10,2) NULL;

ALTER TABLE `raumbelegungen`
  MODIFY COLUMN `preis` DECIMAL(10,2) NULL;

ALTER TABLE `besucherprozentsaetze`
  MODIFY COLUMN `prozentsatz` DECIMAL(7,3) NULL;
