-- Drop partitions
alter table ORDERS
  drop partition PMAX;

-- Rename partitions
alter table ORDERS
  rename partition P2024 to P_2024;

-- Add new partitions
alter table ORDERS
  add partition P2025 values less than (TO_DATE(' 2026-01-01', 'SYYYY-MM-DD'));

