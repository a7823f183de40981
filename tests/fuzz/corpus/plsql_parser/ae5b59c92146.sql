begin my_call(:x); end;
