begin dbms_output.put_line(wide(1000)); end;
