insert into node values (1, null)
