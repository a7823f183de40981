select distinct grantee
  from sys.all_tab_privs&DBLink
 where table_schema = :o
   and table_name = :n
   and grantee <> 'PUBLIC'
   and grantee not in (select username from sys.all_users&DBLink)
 order by 1
