create function copy_missing return number is type t is table of number; a t := t(1);
begin a.extend(1, 99); return a.count; end;
