create or replace package body [Name] is

  -- Created [Date] [Time] by [OSUSER]

end [Name];
