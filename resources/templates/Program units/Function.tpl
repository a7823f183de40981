create or replace function [Name][Parameters] return [Return type] is
  -- Created [Date] [Time] by [OSUSER]
  Result [Return type];
begin
  [mouse position]
  return(Result);
end [Name];
