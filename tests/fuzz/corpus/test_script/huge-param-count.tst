-- Tesmora Test script
-- 1
-- 1
begin null; end;
-- 99999999999
-- x
