-- A delete of a tour or an address reads with a lock whether another row still uses a contact
-- person or a room booking: with these indexes the lock holds only the rows and gaps of that key,
-- not every row of the table. Running this file a second time changes nothing.
ALTER TABLE `fuehrungen`
  ADD KEY IF NOT EXISTS `ix_fuehrungen_ansprechpartnernr` (`ansprechpartnernr`),
  ADD KEY IF NOT EXISTS `ix_fuehrungen_raumbelegungszaehler` (`raumbelegungszaehler`);
ALTER TABLE `raumbelegungen`
  ADD KEY IF NOT EXISTS `ix_raumbelegungen_ansprechpartnernr` (`ansprechpartnernr`);
