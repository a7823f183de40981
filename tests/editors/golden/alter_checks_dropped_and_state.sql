-- Drop check constraints 
alter table DEMO.ORDERS drop constraint SYS_C0042;

-- Enable/Disable check constraints 
alter table ORDERS
  disable constraint ORD_TOTAL_CK;

