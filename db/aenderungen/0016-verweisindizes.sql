-- A delete empties the keys that name the deleted row, reading those rows with a lock: with these
-- indexes the lock holds only the rows and gaps of that key, not every row of the table. Running
-- this file a second time changes nothing.
ALTER TABLE `fuehrungen`
  ADD KEY IF NOT EXISTS `ix_fuehrungen_subthema` (`subthema`);
ALTER TABLE `raumbelegungen`
  ADD KEY IF NOT EXISTS `ix_raumbelegungen_techniknr` (`techniknr`);
ALTER TABLE `statistikeingaben`
  ADD KEY IF NOT EXISTS `ix_statistikeingaben_automberechnetfuer` (`automberechnetfuer`),
  ADD KEY IF NOT EXISTS `ix_statistikeingaben_automberechnetvon` (`automberechnetvon`);
