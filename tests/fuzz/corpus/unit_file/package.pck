create or replace package p is
  procedure x;
end;
/
create or replace package body p is
  procedure x is begin null; end;
end;
/
