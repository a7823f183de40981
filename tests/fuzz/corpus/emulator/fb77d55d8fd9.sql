create table emp (empno number(4) constraint emp_pk primary key, ename varchar2(10), deptno number(2) references dept)
/
create procedure broken is begin null;
/
begin pk2.run; end;
/
select salary from employees where employee_id = 7
