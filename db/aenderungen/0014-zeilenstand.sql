-- A tour or a room booking is deleted only while its row holds what the view read: the server
-- writes a version into the row with every change of it, and the views read that version instead
-- of the whole row. Running this file a second time changes nothing.
ALTER TABLE `fuehrungen`
  ADD COLUMN IF NOT EXISTS `zeilenstand` DATETIME(6) NOT NULL INVISIBLE DEFAULT CURRENT_TIMESTAMP(6) ON UPDATE CURRENT_TIMESTAMP(6);
ALTER TABLE `raumbelegungen`
  ADD COLUMN IF NOT EXISTS `zeilenstand` DATETIME(6) NOT NULL INVISIBLE DEFAULT CURRENT_TIMESTAMP(6) ON UPDATE CURRENT_TIMESTAMP(6);
