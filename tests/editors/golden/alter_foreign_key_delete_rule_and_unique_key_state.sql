-- Drop primary, unique, foreign key constraints
alter table ORDERS
  drop constraint ORD_CUSTOMER_FK;

-- Add primary, unique, foreign key constraints
alter table ORDERS
  add constraint ord_customer_fk foreign key (CUSTOMER_ID)
  references CUSTOMERS (CUSTOMER_ID) on delete set null;

-- Enable/Disable primary, unique, foreign key constraints
alter table ORDERS
  disable constraint ORD_NOTE_UK;

