select username, account_status
  from sys.dba_users&DBLink
union all
select 'PUBLIC', null
  from dual
 order by 1
