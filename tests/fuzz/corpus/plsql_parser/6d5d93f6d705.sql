create or replace function f_base return number is n number; begin select count(*) into n from base_t; return n; end;
