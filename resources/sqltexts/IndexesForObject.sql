select owner, index_name
  from sys.all_indexes&DBLink
 where table_owner = :o
   and table_name = :n
 order by owner, index_name
