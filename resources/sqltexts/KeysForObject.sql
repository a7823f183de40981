select constraint_name, status
  from sys.all_constraints&DBLink
 where owner = :o
   and table_name = :n
   and constraint_type = :t
 order by constraint_name
