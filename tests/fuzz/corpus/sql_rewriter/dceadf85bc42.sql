select salary from employees where employee_id = 7
