-- The history keeps a changed value whole: an undo writes back exactly what the field held.
-- Values written before this change may end after 255 characters. Running this file a
-- second time changes nothing.
ALTER TABLE `nutzerhistorie` MODIFY `feldwert` LONGTEXT NULL, MODIFY `neuerfeldwert` LONGTEXT NULL;
