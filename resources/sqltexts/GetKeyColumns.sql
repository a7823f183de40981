select column_name
  from sys.all_cons_columns
 where owner = :o
   and table_name = :t
   and constraint_name = :c
 order by position
