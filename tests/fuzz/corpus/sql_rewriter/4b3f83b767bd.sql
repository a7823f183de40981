create table track (name varchar2(20) not null)
