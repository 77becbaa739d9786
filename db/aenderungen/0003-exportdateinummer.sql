-- The file number of the accounting export becomes a counter shared by every workstation,
-- next to the booking-number counter. Running this file a second time changes nothing.
ALTER TABLE `einstellungen` ADD COLUMN IF NOT EXISTS `exportdateinummer` INT NULL;
