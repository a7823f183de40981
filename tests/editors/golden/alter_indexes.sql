-- Add indexes
create index ORD_TOTAL_IX on ORDERS (TOTAL)
  tablespace USERS
  pctfree 10
  initrans 2
  maxtrans 255
  storage
  (
    initial 64K
    maxextents unlimited
  );

-- Modify indexes
alter index ORD_NOTE_IX rename to "Ord Note Ix";
alter index "Ord Note Ix" rebuild compress;
drop index ORD_CUSTOMER_IX;
create bitmap index ORD_CUSTOMER_IX on ORDERS (CUSTOMER_ID, ORDERED)
  tablespace USERS
  pctfree 10
  initrans 2
  maxtrans 255
  storage
  (
    initial 64K
    maxextents unlimited
  );

