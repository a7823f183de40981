select status from user_objects where object_name = 'W'
