select constraint_name, constraint_type from user_constraints where table_name = 'EMP' and generated = 'USER NAME' order by 1
