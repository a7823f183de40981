select * from dual
where 1 = 1
