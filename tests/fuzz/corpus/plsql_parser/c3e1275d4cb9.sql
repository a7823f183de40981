begin dbms_errlog.create_error_log('S'); dbms_stats.gather_table_stats(user, 'S'); end;
