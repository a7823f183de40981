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
    next 2048M
    minextents 1
    maxextents unlimited
    buffer_pool KEEP
  )
compress for ARCHIVE HIGH
result_cache (mode FORCE)
cache
read only
parallel ( degree default instances 2 )
rowdependencies
enable row movement;

-- Add keys constraints
alter table ORDERS
  add constraint ord_id_pk primary key (ORDER_ID);
