-- Alter table
alter table DEMO.ORDERS
  storage
  (
    next 2M
    maxextents 100
    buffer_pool RECYCLE
  );
-- Alter table
alter table DEMO.ORDERS
  pctfree 20
  nologging
compress
  cache
  read only
  nomonitoring
  enable row movement
  parallel
  (
    degree 4
    instances 1
  );

