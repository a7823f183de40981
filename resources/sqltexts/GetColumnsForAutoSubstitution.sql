select t.column_name, t.data_type, t.data_precision, t.data_scale, t.data_length,
       t.char_col_decl_length, t.char_used, t.char_length, c.comments, t.column_id
  from sys.all_tab_columns t
  left join sys.all_col_comments c
    on c.owner = t.owner
   and c.table_name = t.table_name
   and c.column_name = t.column_name
 where t.owner = :o
   and t.table_name = :n
 order by t.column_name
