alter table part enable constraint 
/
create or replace procedure undo_own is
  pragma autonomous_transaction;
begin
  insert into audit_log values ('undone');
  rollback;
end;
/
begin whoami; end;
/
select status || ' ' || validated from user_constraints where constraint_name = :n
