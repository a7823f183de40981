select emp_pkg.get_salary(1) from dual
