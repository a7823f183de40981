-- Drop primary, unique, foreign key constraints
alter table SALES.INVOICES
  drop constraint INV_ORDER_FK;
alter table ORDERS
  drop constraint ORD_ID_PK;

-- Add primary, unique, foreign key constraints
alter table ORDERS
  add constraint ord_id_pk primary key (CUSTOMER_ID)
  deferrable;
alter table SALES.INVOICES
  add constraint inv_order_fk foreign key (ORDER_ID)
  references ORDERS (CUSTOMER_ID);

