select 'TAB' as type, owner||'.'||table_name||decode(column_name, null, null, '.'||column_name) as object, privilege, grantable
from role_tab_privs
where role = :n
union all
select 'SYS' as type, null as object, privilege, admin_option
from role_sys_privs
where role = :n
union all
select 'ROLE' as type, null as object, granted_role, admin_option
from role_role_privs
where role = :n
order by type, privilege, object
