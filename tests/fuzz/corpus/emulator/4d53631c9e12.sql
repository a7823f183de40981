create table missing (a number)
/
create or replace function fails(n number) return number is
  x number;
begin
  x := n / 0;
  return x;
end;
/
declare n number := 0; name varchar2(20);
begin
  for i in 1 .. 5 loop insert into item values (i, 'item ' || i); end loop;
  update item set name = upper(name) where id > 3;
  dbms_output.put_line(sql%rowcount);
  select count(*) into n from item where name like 'ITEM%';
  select name into name from item where id = n + 2;
  dbms_output.put_line(n || ' ' || name);
  delete from item where id = 99;
  if sql%notfound then dbms_output.put_line('none'); end if;
end;
/
select i.index_name || ' ' || i.uniqueness || ' ' || c.column_name || ' ' || c.descend from all_indexes i join all_ind_columns c on c.index_owner = i.owner and c.index_name = i.index_name where i.owner = :o and i.generated = 'N' order by 1
