-- Drop triggers
drop trigger ORD_AU;

-- Modify triggers
alter trigger ORD_BI disable;


-- Modify table comment
comment on table DEMO.ORDERS is 'Orders, all of them';

