-- The addresses a large import leaves waiting for their search pieces are found by lists the
-- import writes with their marks (for every piece, the keys of the addresses that have it), no
-- longer by comparing every mark's text: a search costs what its hits cost. The marks name their
-- import's lists; the marks there are (liste 0) keep their texts and are compared as before.
ALTER TABLE `gruppensuchnachtrag`
  ADD COLUMN IF NOT EXISTS `liste` INT NOT NULL DEFAULT 0,
  ADD KEY IF NOT EXISTS `ix_gruppensuchnachtrag_liste` (`liste`);

CREATE TABLE IF NOT EXISTS `gruppensuchnachtragteile` (
  `trigramm` VARBINARY(12) NOT NULL,
  `liste` INT NOT NULL,
  `bereich` INT NOT NULL,
  `anzahl` INT NOT NULL,
  `gruppen` LONGBLOB NOT NULL,
  PRIMARY KEY (`trigramm`, `liste`, `bereich`),
  KEY `ix_gruppensuchnachtragteile_liste` (`liste`, `bereich`)
) ENGINE=InnoDB;
