select nullable from user_tab_columns where table_name = 'PART' and column_name = 'NAME'
