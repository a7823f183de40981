create or replace trigger emp_bi before insert on emp for each row
begin
  :new.salary := 1;
end;
/
create or replace procedure print_department(p_department_id in number) is
begin
  dbms_output.put_line('mine ' || p_department_id);
end;
/
begin forgets; end;
/
select emp_seq.currval from dual
