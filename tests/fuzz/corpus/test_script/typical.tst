-- Tesmora Test script
-- 1
-- 3
begin
  :n := 1;
end;
-- 1
-- n
-- True
-- 1
-- Integer
-- 7
-- 
-- 1
-- arr
-- True
-- 
-- 1
-- 
-- Type=Collection
