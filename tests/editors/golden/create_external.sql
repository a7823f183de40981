-- Create table
create table ORDERS_FEED
(
  order_id NUMBER,
  total    NUMBER(10,2)
)
organization external
(
  type ORACLE_LOADER
  default directory  FEED_DIR
  access parameters
  (
    records delimited by newline
    fields terminated by ','
  )
  location (FEED_DIR:'orders.csv', FEED_DIR:'o''old.csv')
)
reject limit UNLIMITED;
