-- Create table
create global temporary table ORDERS
(
  order_id NUMBER not null,
  ordered  DATE
)
on commit preserve rows;

-- Add keys constraints
alter table ORDERS
  add constraint ord_id_pk primary key (ORDER_ID);
