select *
  from sys.user_indexes
 where index_name = :n
