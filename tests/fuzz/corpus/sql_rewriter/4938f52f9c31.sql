create table dept (deptno number(2) constraint dept_pk primary key, dname varchar2(14) not null)
