drop view if exists nosuch
/
create or replace package counter as
  hits pls_integer := 0;
  procedure bump(by pls_integer default 1);
  function total return pls_integer;
  function describe(n number) return varchar2;
  function describe(s varchar2) return varchar2;
end counter;
/
declare n pls_integer := 0; begin for i in 2147483646 .. 2147483647 loop n := n + 1; end loop; dbms_output.put_line(n); end;
/
insert into feed values (4, -1)
