alter table emp modify (email not null, sal number(10,2) default 1)
