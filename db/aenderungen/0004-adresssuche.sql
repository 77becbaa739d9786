-- The free-text search of the address list reads one narrow index instead of every wide row:
-- the searched columns and the remarks, lower case with "ß" as "ss". Rows whose text is longer
-- than the index keeps are flagged and checked in full. Both columns are computed by the server.
ALTER TABLE gruppen
  ADD COLUMN `suchindex` VARCHAR(700) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin AS (LEFT(CONCAT_WS(CHAR(31 USING utf8mb4),
    REPLACE(LOWER(CONCAT_WS(CHAR(31 USING utf8mb4), `name`, `vorname`, `organisation`, `organisation2`, `email`,
      `email1dienst`, `strasse`, `strassedienst`, `ort`, `ortdienst`, `zuentscheiden`)), 'ß', 'ss'),
    REPLACE(LOWER(`bemerkungen`), 'ß', 'ss')), 700)) VIRTUAL,
  ADD COLUMN `suchlang` TINYINT(1) AS (CHAR_LENGTH(CONCAT_WS(CHAR(31 USING utf8mb4),
    REPLACE(LOWER(CONCAT_WS(CHAR(31 USING utf8mb4), `name`, `vorname`, `organisation`, `organisation2`, `email`,
      `email1dienst`, `strasse`, `strassedienst`, `ort`, `ortdienst`, `zuentscheiden`)), 'ß', 'ss'),
    REPLACE(LOWER(`bemerkungen`), 'ß', 'ss'))) > 700) VIRTUAL,
  ADD KEY `ix_gruppen_suche` (`suchindex`),
  ADD KEY `ix_gruppen_suchlang` (`suchlang`);
