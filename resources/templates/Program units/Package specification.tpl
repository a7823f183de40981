create or replace package [Name] is

  -- Purpose: [Purpose]
  -- Created [Date] [Time] by [OSUSER]

  [mouse position]

end [Name];
