-- Alter table
alter table DEMO.ORDERS
  read write
  noparallel;

