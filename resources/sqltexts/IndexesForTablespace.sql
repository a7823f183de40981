select owner, index_name
  from sys.all_indexes&DBLink
 where tablespace_name = :n
 order by decode(owner, user, 0, 1), owner, index_name
