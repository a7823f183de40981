select value from v$diag_info where name = 'Default Trace File'
