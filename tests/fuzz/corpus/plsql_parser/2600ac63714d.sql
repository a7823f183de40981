begin dbms_output.put_line(through_sql(40)); end;
