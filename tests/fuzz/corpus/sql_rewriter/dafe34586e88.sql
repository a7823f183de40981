select * from employees order by employee_id
