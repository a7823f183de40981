create table t2 (x number)
/
create or replace package p as type t is table of varchar2(10); procedure x(a p.t); end;
/
begin dbms_output.put_line(wide(1000)); end;
/
insert into u values (5, 'x')
