-- Modify triggers
alter trigger "Emp_V_Io" disable;

CREATE OR REPLACE VIEW EMP_V
  AS
select employee_id, "Last Name" from employees where 1 = 1;

-- Grant/Revoke object privileges
grant update on DEMO.EMP_V to HR with grant option;
