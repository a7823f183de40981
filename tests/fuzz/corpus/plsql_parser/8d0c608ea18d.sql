create procedure through_dynamic(n number) is
begin execute immediate 'begin through_dynamic(:1); end;' using n + 1; end;
