-- Create table
create table DEMO.ORDERS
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
/

-- Add keys constraints
alter table DEMO.ORDERS
  add constraint ord_id_pk primary key (ORDER_ID)
/
