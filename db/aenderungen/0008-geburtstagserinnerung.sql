-- The main menu looks for birthday reminders at every activation: an index instead of a walk
-- through every address.
ALTER TABLE gruppen ADD KEY IF NOT EXISTS `ix_gruppen_geberinnerung` (`geberinnerung`);
