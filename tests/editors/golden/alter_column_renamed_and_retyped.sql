-- Rename columns
alter table ORDERS rename column total to amount;

-- Modify columns
alter table ORDERS modify AMOUNT NUMBER(12,2);

