-- One user account per name (case does not count, accents do) and one interest row per
-- tour and guide. A second account of the same name must be renamed by hand first.
DELETE t1 FROM interesseanfuehrung t1 JOIN interesseanfuehrung t2
  ON t1.fuehrung = t2.fuehrung AND t1.guide = t2.guide AND t1.zaehler > t2.zaehler;
ALTER TABLE interesseanfuehrung DROP INDEX ix_interesseanfuehrung_fuehrung,
  ADD UNIQUE KEY ix_interesseanfuehrung_fuehrung (fuehrung, guide);
ALTER TABLE nutzer MODIFY benutzername VARCHAR(20) CHARACTER SET utf8mb4 COLLATE utf8mb4_uca1400_as_ci NULL,
  DROP INDEX ix_nutzer_benutzername, ADD UNIQUE KEY ix_nutzer_benutzername (benutzername);
