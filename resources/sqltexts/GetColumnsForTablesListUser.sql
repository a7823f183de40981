select &o owner, t.table_name, t.column_name, t.data_type, t.data_precision, t.data_scale, t.data_length,
       t.char_col_decl_length, t.char_used, t.char_length, c.comments
  from sys.user_tab_columns t
  left join sys.user_col_comments c
    on c.table_name = t.table_name
   and c.column_name = t.column_name
 where t.table_name in (&n)
 order by t.column_name
