create or replace function fails(n number) return number is
  x number;
begin
  x := n / 0;
  return x;
end;
