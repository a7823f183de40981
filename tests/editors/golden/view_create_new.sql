CREATE OR REPLACE VIEW NewViewName AS
select
  *
from
  dual;
