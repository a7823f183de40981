-- Modify checks
alter table ORDERS drop constraint SYS_C0042;
alter table ORDERS
  add check (ORDERED > DATE '2010-01-01');

-- Add checks
alter table ORDERS
  add constraint ord_note_ck
  check ("Note" <> 'x') disable;

-- Enable/Disable check constraints 
alter table ORDERS
  disable constraint ORD_TOTAL_CK;

