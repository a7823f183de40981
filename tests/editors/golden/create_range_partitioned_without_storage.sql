-- Create table
create table ORDERS
(
  order_id NUMBER not null,
  ordered  DATE
)
tablespace USERS
partition by RANGE (ORDERED)
(
  partition P2024 values less than (TO_DATE(' 2025-01-01', 'SYYYY-MM-DD'))
,
  partition PMAX values less than (MAXVALUE)
);

-- Add keys constraints
alter table ORDERS
  add constraint ord_id_pk primary key (ORDER_ID);
