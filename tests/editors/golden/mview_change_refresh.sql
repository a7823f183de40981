-- Modify materialized view
alter materialized view DEPT_SUMMARY_MV
  REFRESH Force ON DEMAND
  NEXT sysdate + 1/24;

