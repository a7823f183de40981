declare x pls_integer := 2147483647; begin x := x + 1; end;
