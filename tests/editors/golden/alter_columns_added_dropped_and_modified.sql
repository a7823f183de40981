-- Drop columns
alter table ORDERS drop column ORDERED;

-- Modify columns
alter table ORDERS modify CUSTOMER_ID null;
alter table ORDERS modify "Note" default null;
alter table ORDERS modify TOTAL default on null 0;

-- Add columns
alter table ORDERS add shipped DATE default sysdate not null;

-- Add comments to the columns
comment on column ORDERS."Note"
  is 'Customer''s words';
comment on column ORDERS.Shipped
  is 'When it left';

