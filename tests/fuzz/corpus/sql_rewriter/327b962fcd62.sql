select descend from user_ind_columns where index_name = 'EMP_DEPTNO_IX'
