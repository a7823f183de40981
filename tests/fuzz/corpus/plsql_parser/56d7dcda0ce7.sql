create or replace procedure broken is begin null; end;
