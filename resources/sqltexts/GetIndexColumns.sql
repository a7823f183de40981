select c.index_owner, c.index_name, c.column_name, e.column_expression, c.descend
  from sys.all_ind_columns&DBLink c
  left join sys.all_ind_expressions&DBLink e
    on e.index_owner = c.index_owner
   and e.index_name = c.index_name
   and e.column_position = c.column_position
 where c.index_owner = :o
   and c.index_name = :n
 order by c.column_position
