create or replace procedure whoami is
begin
  dbms_output.put_line($$plsql_unit_owner || '.' || $$plsql_unit || ' '
    || $$plsql_unit_type || ' ' || $$plsql_line);
end;
