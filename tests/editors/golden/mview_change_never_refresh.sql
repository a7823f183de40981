-- Modify materialized view
alter materialized view DEPT_SUMMARY_MV
  NEVER REFRESH;

