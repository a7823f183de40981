create or replace package body p as procedure x(a scott.p.t) is begin dbms_output.put_line(a.count); end; end;
