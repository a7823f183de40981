select privilege, table_schema owner, table_name, grantable from sys.all_tab_privs where grantee = :n
union all
select privilege, admin_option, null, 'S' from sys.user_sys_privs where username = :n
union all
select granted_role, admin_option, default_role, 'R' from sys.user_role_privs where username = :n
order by 1
