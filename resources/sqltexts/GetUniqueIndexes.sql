select i.index_name, c.column_name
  from sys.all_indexes i, sys.all_ind_columns c
 where i.table_owner = :o
   and i.table_name = :n
   and i.uniqueness = 'UNIQUE'
   and c.index_owner = i.owner
   and c.index_name = i.index_name
 order by i.index_name, c.column_position
