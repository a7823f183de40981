begin for i in 1 .. 5 loop insert into staff values (i, 'n' || i, i * 100); end loop; end;
