create or replace package body counter as
  started varchar2(10);
  procedure bump(by pls_integer default 1) is
  begin
    hits := hits + by;
  end;
  function total return pls_integer is begin return hits; end;
  function describe(n number) return varchar2 is begin return 'number ' || n; end;
  function describe(s varchar2) return varchar2 is begin return 'text ' || s || started; end;
begin
  started := '!';
end counter;
