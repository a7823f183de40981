declare x natural; begin x := -1; end;
