select role from sys.dba_roles order by 1
