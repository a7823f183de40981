CREATE MATERIALIZED VIEW DEPT_SUMMARY_MV
BUILD IMMEDIATE
REFRESH Fast ON DEMAND
WITH ROWID
  USING TRUSTED CONSTRAINTS
START WITH TO_DATE('13-12-2026 20:05:00','dd-mm-yyyy hh24:mi:ss')
NEXT sysdate + 1  
AS
select * from dept_salary_summary;

comment on materialized view DEPT_SUMMARY_MV is 'Dept''s salaries';

-- Add indexes
create index DEPT_SUMMARY_MV_IX on DEPT_SUMMARY_MV (DEPARTMENT_ID);
