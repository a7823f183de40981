create or replace package p as type t is table of varchar2(10); procedure x(a p.t); end;
