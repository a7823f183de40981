select constraint_name, constraint_type, r_constraint_name from user_constraints where generated = 'USER NAME' order by 1
