-- Rename columns
alter table ORDERS rename column total to amount;

-- Modify columns
alter table ORDERS modify amount NUMBER(12,2);

