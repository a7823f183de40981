-- Drop triggers
drop trigger "Emp_V_Io";


-- Modify view comment
comment on table DEMO.EMP_V is '';

