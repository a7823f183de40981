declare n number;
begin
  n := fails(1);
end;
