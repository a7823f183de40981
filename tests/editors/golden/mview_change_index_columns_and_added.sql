-- Add indexes
create unique index DEPT_SUMMARY_MAX_IX on DEPT_SUMMARY_MV (MAX_SALARY DESC);

-- Modify indexes
drop index DEPT_SUMMARY_MV_IX;
create index DEPT_SUMMARY_MV_IX on DEPT_SUMMARY_MV (DEPARTMENT_NAME);

