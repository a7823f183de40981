declare type t is table of number index by pls_integer; a t; begin a(1e30) := 1; end;
