create or replace procedure countdown(n number) is begin if n > 0 then scott.countdown(n - 1); end if; dbms_output.put_line(n); end;
