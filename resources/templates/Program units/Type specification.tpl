create or replace type [Name] as object
(
  -- Purpose: [Purpose]
  -- Created [Date] [Time] by [OSUSER]
  [mouse position]
)
