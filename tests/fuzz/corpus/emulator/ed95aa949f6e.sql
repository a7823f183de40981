create view emp_v as select * from emp
/
create or replace package pk is procedure run; end;
/
begin for i in 1 .. 5 loop insert into staff values (i, 'n' || i, i * 100); end loop; end;
/
update item set price = price + 1 where id = 1
