select owner, constraint_name, table_name, status, constraint_type
  from sys.all_constraints&DBLink
 where constraint_type in ('P', 'U', 'R', 'C')
   and constraint_name not like 'BIN$%'
   &o
   &t
 order by owner, constraint_name
