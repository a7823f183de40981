-- Tesmora Test script
-- 1
-- 9223372036854775807
begin null; end;
-- 0
-- 0
