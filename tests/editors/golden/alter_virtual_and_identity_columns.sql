-- Modify columns
alter table ORDERS modify tax as (TOTAL * 0.25);

