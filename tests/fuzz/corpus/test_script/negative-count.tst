-- Tesmora Test script
-- 1
-- -5
select 1 from dual
