declare n pls_integer := 0; begin for i in 2147483646 .. 2147483647 loop n := n + 1; end loop; dbms_output.put_line(n); end;
