begin counter.bump; dbms_output.put_line(counter.total); end;
