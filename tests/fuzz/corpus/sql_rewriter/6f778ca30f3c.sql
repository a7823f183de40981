insert into s values ('b', 2, timestamp '2023-12-31 23:59:58')
