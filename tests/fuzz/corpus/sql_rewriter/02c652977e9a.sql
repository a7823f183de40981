select 1 from dual where 1 = 1
