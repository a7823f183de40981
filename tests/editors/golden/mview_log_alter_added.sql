-- Modify materialized view log
alter materialized view log on EMPLOYEES
  cache;
alter materialized view log on EMPLOYEES
  parallel ( degree 4 instances 1 );
alter materialized view log on EMPLOYEES
  add ROWID("Job") INCLUDING NEW VALUES;

