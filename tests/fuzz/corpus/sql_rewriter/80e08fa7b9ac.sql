create table acct (id number primary key, owner varchar2(10), bal number)
