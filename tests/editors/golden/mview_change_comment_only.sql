
-- Modify table comment
comment on materialized view DEMO.DEPT_SUMMARY_MV is 'It''s new';

