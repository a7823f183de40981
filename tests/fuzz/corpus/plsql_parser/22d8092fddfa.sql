begin dbms_errlog.create_error_log('ACCT'); end;
