-- The marks of addresses still waiting for their search pieces keep those pieces as words of a
-- full-text index (each piece's UTF-8 bytes in hex, all but the last character's alone): a
-- search looks its words' pieces up there instead of comparing every waiting address (a large
-- import leaves a hundred thousand and more for a few minutes). The marks there get their pieces
-- now; a mark that an older program writes later has none, and its address stays a candidate of
-- every search until its pieces are in.
ALTER TABLE `gruppensuchnachtrag`
  ADD COLUMN IF NOT EXISTS `teile` LONGTEXT CHARACTER SET ascii NULL;
ALTER TABLE `gruppensuchnachtrag`
  ADD FULLTEXT KEY IF NOT EXISTS `ft_gruppensuchnachtrag_teile` (`teile`),
  ADD KEY IF NOT EXISTS `ix_gruppensuchnachtrag_ohneteile` (`teile`(1));

SET SESSION group_concat_max_len = 4294967295;
SET SESSION max_recursive_iterations = 4294967295;
-- Beyond the longest remarks no text runs far (the other columns are short).
SET @velmor_laengster = (SELECT COALESCE(MAX(CHAR_LENGTH(`g`.`bemerkungen`)), 0) + 4096 FROM `gruppensuchnachtrag` AS `n`
                         JOIN `gruppen` AS `g` ON `g`.`zaehler` = `n`.`gruppennr` WHERE `n`.`teile` IS NULL);

UPDATE `gruppensuchnachtrag` AS `n`
JOIN (
  SELECT `s`.`gruppennr`,
         GROUP_CONCAT(DISTINCT LOWER(HEX(SUBSTRING(`s`.`text`, `z`.`i`, 3))) SEPARATOR ' ') AS `teile`
  FROM (
    SELECT `n2`.`gruppennr`,
           CONCAT_WS(CHAR(31 USING utf8mb4),
             REPLACE(REPLACE(LOWER(CONCAT_WS(CHAR(31 USING utf8mb4), `g`.`name`, `g`.`vorname`, `g`.`organisation`,
               `g`.`organisation2`, `g`.`email`, `g`.`email1dienst`, `g`.`strasse`, `g`.`strassedienst`, `g`.`ort`,
               `g`.`ortdienst`, `g`.`zuentscheiden`)), 'ß', 'ss'), 'ẞ', 'ss') COLLATE utf8mb4_bin,
             REPLACE(REPLACE(LOWER(`g`.`bemerkungen`), 'ß', 'ss'), 'ẞ', 'ss') COLLATE utf8mb4_bin) AS `text`
    FROM `gruppensuchnachtrag` AS `n2` JOIN `gruppen` AS `g` ON `g`.`zaehler` = `n2`.`gruppennr`
    WHERE `n2`.`teile` IS NULL
  ) AS `s`
  -- Every position but the one of the last character
  JOIN (
    WITH RECURSIVE `z` (`i`) AS (
      SELECT 1
      UNION ALL
      SELECT `i` + 1 FROM `z`
      WHERE `i` < @velmor_laengster
    )
    SELECT `i` FROM `z`
  ) AS `z` ON `z`.`i` < CHAR_LENGTH(`s`.`text`)
  GROUP BY `s`.`gruppennr`
) AS `t` ON `t`.`gruppennr` = `n`.`gruppennr`
SET `n`.`teile` = `t`.`teile`;

-- A text of one character or none has no pieces to look up.
UPDATE `gruppensuchnachtrag` SET `teile` = '' WHERE `teile` IS NULL;
