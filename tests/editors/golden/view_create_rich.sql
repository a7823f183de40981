CREATE OR REPLACE VIEW EMP_V
  AS
select employee_id, "Last Name" from employees;

-- Add comments to the view
comment on table EMP_V
  is 'Employees'' view';

-- Add comments to the columns
comment on column EMP_V.employee_id
  is 'The key';

-- Add view constraints
alter view EMP_V
  add constraint emp_v_pk primary key (EMPLOYEE_ID) RELY
  disable;
alter view EMP_V
  add constraint "Emp_V_Uk" unique ("Last Name")
  disable;
alter view EMP_V
  add constraint emp_v_dept_fk foreign key (EMPLOYEE_ID)
  references HR.DEPARTMENTS (DEPARTMENT_ID)
  disable;

-- Privileges
grant select on EMP_V to HR;
grant update on EMP_V to HR with grant option;
grant select on EMP_V to "Audit" with grant option;
