username not in (
-- administrative accounts
'SYS', 'SYSTEM', 'SYSMAN', 'SYSBACKUP', 'SYSDG', 'SYSKM', 'SYSRAC', 'AUDSYS', 'DBSNMP', 'OUTLN', 'DIP',
'ORACLE_OCM', 'REMOTE_SCHEDULER_AGENT', 'GSMADMIN_INTERNAL', 'GSMCATUSER', 'GSMUSER', 'GSMROOTUSER',
'GGSYS', 'DBSFWUSER', 'SYS$UMF', 'XS$NULL', 'ANONYMOUS', 'APPQOSSYS', 'MGMT_VIEW', 'TSMSYS',
-- internal schemas of database options
'CTXSYS', 'MDSYS', 'MDDATA', 'OLAPSYS', 'ORDSYS', 'ORDDATA', 'ORDPLUGINS', 'SI_INFORMTN_SCHEMA', 'WMSYS',
'XDB', 'EXFSYS', 'DVSYS', 'DVF', 'LBACSYS', 'OJVMSYS', 'FLOWS_FILES', 'APEX_PUBLIC_USER',
'SPATIAL_CSW_ADMIN_USR', 'SPATIAL_WFS_ADMIN_USR', 'OWBSYS', 'OWBSYS_AUDIT', 'DMSYS', 'WKSYS', 'WKPROXY',
'WK_TEST',
-- sample schemas
'SCOTT', 'HR', 'OE', 'PM', 'IX', 'SH', 'BI'
)
and username not like 'APEX\_%' escape '\'
and username not like 'FLOWS\_%' escape '\'
