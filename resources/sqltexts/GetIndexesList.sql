select owner, index_name, table_owner, table_name, status
  from sys.all_indexes&DBLink
 where 1 = 1
   &o
 order by owner, index_name
