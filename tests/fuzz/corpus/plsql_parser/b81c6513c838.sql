create or replace package counter as
  hits pls_integer := 0;
  procedure bump(by pls_integer default 1);
  function total return pls_integer;
  function describe(n number) return varchar2;
  function describe(s varchar2) return varchar2;
end counter;
