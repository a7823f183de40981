create table dept (deptno number(2) constraint dept_pk primary key, dname varchar2(14) not null)
/
create or replace package pay as
  function net(p_gross in number, p_rate number default 0.2) return number;
  procedure book(p_empno in emp.empno%type, p_done out varchar2);
end pay;
/
begin dbms_errlog.create_error_log('S'); dbms_stats.gather_table_stats(user, 'S'); end;
/
select constraint_name, constraint_type from user_constraints where table_name = 'EMP' and generated = 'USER NAME' order by 1
