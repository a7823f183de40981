-- Modify materialized view
alter materialized view DEPT_SUMMARY_MV
  pctfree 20;
alter materialized view DEPT_SUMMARY_MV
  parallel ( degree 4 instances 1 );
alter materialized view DEPT_SUMMARY_MV
  cache;
alter materialized view DEPT_SUMMARY_MV
  nologging;
alter materialized view DEPT_SUMMARY_MV
  enable row movement;
alter materialized view DEPT_SUMMARY_MV
  enable query rewrite;

