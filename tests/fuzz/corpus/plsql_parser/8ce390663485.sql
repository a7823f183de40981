create or replace procedure split(full_name varchar2, first_name out varchar2, rest in out varchar2) is
begin
  first_name := substr(full_name, 1, instr(full_name, ' ') - 1);
  rest := rest || substr(full_name, instr(full_name, ' ') + 1);
end;
