insert into delivery values ('d', -1)
