select count(*) from user_dependencies where name = 'P_USES' and referenced_name = 'F_BASE'
