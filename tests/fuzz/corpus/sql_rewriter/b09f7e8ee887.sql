select constraint_name from user_constraints where table_name = 'DEPT' and constraint_type = 'P'
