select *
  from sys.all_indexes
 where owner = :o
   and index_name = :n
