alter table emp add (constraint emp_pk primary key (id), constraint emp_dept_fk foreign key (dept_id) references dept (id))
/
create function through_sql(n number) return number is r number;
begin if n = 0 then return 0; end if; select through_sql(n - 1) + 1 into r from dual; return r; end;
/
begin dbms_output.put_line(through_sql(40)); end;
/
select grouping(amount) from sales group by rollup(region)
