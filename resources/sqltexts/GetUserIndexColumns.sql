select c.index_name, c.column_name, e.column_expression, c.descend
  from sys.user_ind_columns&DBLink c
  left join sys.user_ind_expressions&DBLink e
    on e.index_name = c.index_name
   and e.column_position = c.column_position
 where c.index_name = :n
 order by c.column_position
