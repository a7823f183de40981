create or replace procedure [Name][Parameters] is
  -- Created [Date] [Time] by [OSUSER]
begin
  [mouse position]
end [Name];
