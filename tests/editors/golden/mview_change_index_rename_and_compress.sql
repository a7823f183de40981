-- Modify indexes
alter index DEPT_SUMMARY_MV_IX rename to "Dept_Ix";
alter index "Dept_Ix" rebuild compress;

