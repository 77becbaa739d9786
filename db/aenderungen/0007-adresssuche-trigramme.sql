-- The free-text search of the address list looks the words up in the three-character pieces
-- of each address's search text (table gruppentrigramme) instead of reading a search column of
-- every row. The program keeps the pieces with every write of an address; here they are made
-- for the addresses there are. The search text is that of the old column suchindex without
-- its limit: the searched columns, lower case with "ß" as "ss", joined by CHAR(31), then the
-- remarks the same way; a piece starts at every character (the last two are shorter).
ALTER TABLE gruppen
  DROP KEY IF EXISTS `ix_gruppen_suche`,
  DROP KEY IF EXISTS `ix_gruppen_suchlang`,
  DROP COLUMN IF EXISTS `suchindex`,
  DROP COLUMN IF EXISTS `suchlang`;

CREATE TABLE IF NOT EXISTS `gruppentrigramme` (
  `trigramm` VARBINARY(12) NOT NULL,
  `gruppennr` INT NOT NULL,
  PRIMARY KEY (`trigramm`, `gruppennr`)
) ENGINE=InnoDB;

INSERT IGNORE INTO `gruppentrigramme` (`trigramm`, `gruppennr`)
SELECT CAST(SUBSTRING(`t`.`suchtext`, `s`.`seq`, 3) AS BINARY), `t`.`zaehler`
FROM (SELECT `zaehler`, CONCAT_WS(CHAR(31 USING utf8mb4),
        REPLACE(LOWER(CONCAT_WS(CHAR(31 USING utf8mb4), `name`, `vorname`, `organisation`, `organisation2`, `email`,
          `email1dienst`, `strasse`, `strassedienst`, `ort`, `ortdienst`, `zuentscheiden`)), 'ß', 'ss') COLLATE utf8mb4_bin,
        REPLACE(LOWER(`bemerkungen`), 'ß', 'ss') COLLATE utf8mb4_bin) AS `suchtext`
      FROM `gruppen`) AS `t`
JOIN `seq_1_to_4294967295` AS `s` ON `s`.`seq` <= CHAR_LENGTH(`t`.`suchtext`);

-- The pieces of one address, for its next write.
ALTER TABLE `gruppentrigramme` ADD KEY IF NOT EXISTS `ix_gruppentrigramme_gruppennr` (`gruppennr`);
