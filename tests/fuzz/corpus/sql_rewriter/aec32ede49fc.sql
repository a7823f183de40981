create table salary_audit (employee_id number, old_salary number, new_salary number)
