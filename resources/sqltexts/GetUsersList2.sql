select username
  from sys.all_users&DBLink
union all
select 'PUBLIC'
  from dual
 order by 1
