-- An invoicing run claims its tours under its file number and stamps them only once its file is
-- complete; a run that never ended is settled by the next one. Running this file a second time
-- changes nothing.
ALTER TABLE `fuehrungen`
  ADD COLUMN IF NOT EXISTS `exportlauf` INT NULL,
  ADD COLUMN IF NOT EXISTS `exportvormerkung` DATETIME NULL,
  ADD KEY IF NOT EXISTS `ix_fuehrungen_exportlauf` (`exportlauf`);
CREATE TABLE IF NOT EXISTS `exportlaeufe` (
  `nummer` INT NOT NULL PRIMARY KEY,
  `datei` VARCHAR(1000) NULL,
  `begonnen` DATETIME NULL,
  `buchungen` INT NULL
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;
