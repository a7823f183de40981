-- Alter table
alter table DEMO.ORDERS_FEED
  default directory OTHER_DIR
  location (FEED_DIR:'orders.csv', FEED_DIR:'o''old.csv', FEED_DIR:'new.csv')
  reject limit 50
  project column referenced;

