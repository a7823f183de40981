select t.*, c.comments
  from sys.all_tab_columns t, sys.all_col_comments c
 where t.owner = :o
   and t.table_name = :n
   and c.owner(+) = :o
   and c.table_name(+) = :n
   and c.column_name(+) = t.column_name
 order by t.column_id
