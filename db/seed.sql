-- Rows a new Velmor installation needs before the first start.
-- Federal states, districts and the blank federal state are added by the
-- program itself; users are created by the set-up script.

SET NAMES utf8mb4;

-- The one settings row. buchungsnr is the next booking number to give out;
-- it starts at 0 (not NULL) so that drawing a number can increment it in a
-- single UPDATE.
INSERT INTO `einstellungen` (`buchungsnr`) VALUES (0);
