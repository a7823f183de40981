select t.*, c.comments
  from sys.all_tab_columns t
  left join sys.all_col_comments c
    on c.owner = t.owner
   and c.table_name = t.table_name
   and c.column_name = t.column_name
 where t.owner = :o
   and t.table_name = :n
 order by t.column_id
