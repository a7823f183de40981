insert into feed values (4, -1)
