select column_name, data_type, data_precision, data_scale, data_length,
       char_col_decl_length, char_used, char_length
  from sys.all_tab_columns&DBLink
 where owner = :o
   and table_name = :n
 order by column_name
