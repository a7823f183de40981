create or replace trigger [Name]
  [Fires] [Event] on [Table or view]
  [For each row]
declare
  -- Created [Date] [Time] by [OSUSER]
begin
  [mouse position]
end [Name];
