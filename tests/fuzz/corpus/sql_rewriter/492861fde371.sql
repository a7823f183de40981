select object_name, status from user_objects where object_type in ('PACKAGE', 'PROCEDURE') order by 1
