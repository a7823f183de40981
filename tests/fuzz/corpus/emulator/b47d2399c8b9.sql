create table acct (id number primary key, owner varchar2(10) not null, bal number check (bal >= 0))
/
create or replace package pk is v number := pk.f; function f return number; end;
/
declare x pls_integer := 2147483647; begin x := x + 1; end;
/
select count(*) from stock
