select 1 from dual;
create or replace procedure p is
begin
  null; -- ;
end;
/
prompt hello;
rem remark
insert into t values (q'[a;b]');
select 'unterminated
/
