-- Drop indexes
drop index ORD_CUSTOMER_IX;

-- Modify indexes
alter index ORD_NOTE_IX rebuild nocompress;

