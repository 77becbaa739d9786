-- The marks of addresses still waiting for their search pieces keep the search text of their
-- address, as UTF-8 (compared byte for byte, a word is found in 135,000 texts in a tenth of a
-- second): a search looks its words up in these texts instead of comparing every waiting address
-- (a large import leaves a hundred thousand and more for a few minutes). The marks there are get
-- the text now; a mark that an older program writes later has none, and its address stays a
-- candidate of every search until its pieces are in.
ALTER TABLE `gruppensuchnachtrag`
  ADD COLUMN IF NOT EXISTS `suchtext` LONGBLOB NULL;

UPDATE `gruppensuchnachtrag` AS `n` JOIN `gruppen` AS `g` ON `g`.`zaehler` = `n`.`gruppennr`
SET `n`.`suchtext` = CONCAT_WS(CHAR(31 USING utf8mb4),
      REPLACE(REPLACE(LOWER(CONCAT_WS(CHAR(31 USING utf8mb4), `g`.`name`, `g`.`vorname`, `g`.`organisation`, `g`.`organisation2`,
        `g`.`email`, `g`.`email1dienst`, `g`.`strasse`, `g`.`strassedienst`, `g`.`ort`, `g`.`ortdienst`, `g`.`zuentscheiden`)),
        'ß', 'ss'), 'ẞ', 'ss') COLLATE utf8mb4_bin,
      REPLACE(REPLACE(LOWER(`g`.`bemerkungen`), 'ß', 'ss'), 'ẞ', 'ss') COLLATE utf8mb4_bin)
WHERE `n`.`suchtext` IS NULL;
