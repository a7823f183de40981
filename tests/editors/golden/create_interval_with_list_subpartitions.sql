-- Create table
create table ORDERS
(
  order_id NUMBER not null,
  ordered  DATE
)
tablespace USERS
  pctfree 10
  initrans 1
  maxtrans 255
  storage
  (
    initial 64K
    next 1M
    minextents 1
    maxextents unlimited
  )
partition by RANGE (ORDERED)
INTERVAL(NumToYMInterval(1, 'Month'))
subpartition by list (CUSTOMER_ID)
(
  partition P2024 values less than (TO_DATE(' 2025-01-01', 'SYYYY-MM-DD'))
    tablespace USERS
    pctfree 10
  storage
  (
      initial 8M
    maxextents unlimited
  )
  (
    subpartition P2024_A values (1, 2) tablespace USERS,
    subpartition P2024_REST values (DEFAULT)
  )
);

-- Add keys constraints
alter table ORDERS
  add constraint ord_id_pk primary key (ORDER_ID);
