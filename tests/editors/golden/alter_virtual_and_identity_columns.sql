-- Modify columns
alter table ORDERS modify TAX as (TOTAL * 0.25);

