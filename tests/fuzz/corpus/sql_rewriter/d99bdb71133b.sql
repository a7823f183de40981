select object_name, object_type, status, temporary from user_objects where object_type in ('TABLE', 'INDEX', 'VIEW', 'SEQUENCE') order by 2, 1
