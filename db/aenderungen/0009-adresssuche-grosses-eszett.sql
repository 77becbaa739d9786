-- The search text folds the capital sharp s "ẞ" to "ss" as it does "ß" (the server's LOWER()
-- keeps "ẞ" as it is, so "große" did not find "GROẞE"): the pieces of the addresses that hold
-- one are made anew, as the program makes them. Every other address keeps its pieces.
CREATE TEMPORARY TABLE `eszettadressen` (`zaehler` INT NOT NULL PRIMARY KEY)
SELECT `zaehler` FROM `gruppen`
WHERE INSTR(CAST(CONCAT_WS(CHAR(31 USING utf8mb4), `name`, `vorname`, `organisation`, `organisation2`, `email`,
        `email1dienst`, `strasse`, `strassedienst`, `ort`, `ortdienst`, `zuentscheiden`, `bemerkungen`) AS BINARY),
      CAST(_utf8mb4'ẞ' AS BINARY)) > 0;

DELETE `t` FROM `gruppentrigramme` AS `t` JOIN `eszettadressen` AS `e` ON `e`.`zaehler` = `t`.`gruppennr`;

INSERT IGNORE INTO `gruppentrigramme` (`trigramm`, `gruppennr`)
SELECT CAST(SUBSTRING(`t`.`suchtext`, `s`.`seq`, 3) AS BINARY), `t`.`zaehler`
FROM (SELECT `g`.`zaehler`, CONCAT_WS(CHAR(31 USING utf8mb4),
        REPLACE(REPLACE(LOWER(CONCAT_WS(CHAR(31 USING utf8mb4), `name`, `vorname`, `organisation`, `organisation2`, `email`,
          `email1dienst`, `strasse`, `strassedienst`, `ort`, `ortdienst`, `zuentscheiden`)), 'ß', 'ss'), 'ẞ', 'ss') COLLATE utf8mb4_bin,
        REPLACE(REPLACE(LOWER(`bemerkungen`), 'ß', 'ss'), 'ẞ', 'ss') COLLATE utf8mb4_bin) AS `suchtext`
      FROM `gruppen` AS `g` JOIN `eszettadressen` AS `e` ON `e`.`zaehler` = `g`.`zaehler`) AS `t`
JOIN `seq_1_to_4294967295` AS `s` ON `s`.`seq` <= CHAR_LENGTH(`t`.`suchtext`);

DROP TEMPORARY TABLE `eszettadressen`;
