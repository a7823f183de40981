select privilege, owner, table_name, grantable from sys.dba_tab_privs where grantee = :n
union all
select privilege, admin_option, null, 'S' from sys.dba_sys_privs where grantee = :n
union all
select granted_role, admin_option, default_role, 'R' from sys.dba_role_privs where grantee = :n
order by 1
