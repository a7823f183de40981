select owner, table_name
  from (select owner, table_name
          from sys.all_tables&DBLink
         where tablespace_name = :n
           and table_name not like 'BIN$%'
        union
        select table_owner, table_name
          from sys.all_tab_partitions&DBLink
         where tablespace_name = :n
           and table_name not like 'BIN$%')
 order by decode(owner, user, 0, 1), owner, table_name
