-- Create table
create table ORDERS
(
  order_id NUMBER not null,
  ordered  DATE,
constraint ord_id_pk primary key (ORDER_ID)
)
organization index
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
  );
