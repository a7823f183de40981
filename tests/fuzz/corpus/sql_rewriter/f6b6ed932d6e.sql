insert into emp (id, name, sal) values (2, 'bob', 150)
