declare function down(n number) return number is begin return down(n + 1); end; begin dbms_output.put_line(down(1)); end;
