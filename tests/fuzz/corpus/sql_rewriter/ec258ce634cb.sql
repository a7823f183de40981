insert into u values (5, 'x')
