-- Addresses whose search pieces are still to be written: a large import writes its rows alone and
-- marks them here. Until their pieces are in, the free-text search compares them one by one, and
-- every running program writes their pieces while it is idle. The addresses an import left without
-- pieces before wait from now on as well.
CREATE TABLE IF NOT EXISTS `gruppensuchnachtrag` (
  `gruppennr` INT NOT NULL PRIMARY KEY
) ENGINE=InnoDB;

INSERT IGNORE INTO `gruppensuchnachtrag` (`gruppennr`)
SELECT `g`.`zaehler` FROM `gruppen` AS `g`
WHERE NOT EXISTS (SELECT 1 FROM `gruppentrigramme` AS `t` WHERE `t`.`gruppennr` = `g`.`zaehler`);
