select privilege, owner, table_name, grantable from sys.dba_tab_privs where grantee = :n
union all
select privilege, admin_option, null, 'S' from sys.dba_sys_privs where grantee = :n
union all
select granted_role, admin_option, default_role, 'R' from sys.dba_role_privs where grantee = :n
union all
select tablespace_name, to_char(max_bytes), null, 'Q' from sys.dba_ts_quotas where username = :n
order by 1
