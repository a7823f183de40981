create function through_sql(n number) return number is r number;
begin if n = 0 then return 0; end if; select through_sql(n - 1) + 1 into r from dual; return r; end;
