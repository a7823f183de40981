declare x pls_integer; begin x := 1e30; end;
