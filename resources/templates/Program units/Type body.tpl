create or replace type body [Name] is

  -- Created [Date] [Time] by [OSUSER]

end;
