begin dbms_output.put_line(wide(100000)); end;
