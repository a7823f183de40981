alter view scratch_v compile
/
create or replace package pk2 is procedure run; end;
/
declare n number := 0; begin loop n := n + 1; end loop; end;
/
select count(*) from user_dependencies where name = 'P_USES' and referenced_name = 'F_BASE'
