declare
  cursor c(min_sal number default 0) is select id, name from staff where sal >= min_sal order by id;
  r c%rowtype;
  row staff%rowtype;
  type ids is table of staff.id%type;
  all_ids ids;
  type names is table of varchar2(20) index by pls_integer;
  some names;
  rc sys_refcursor;
begin
  open c(min_sal => 400);
  loop
    fetch c into r;
    exit when c%notfound;
    dbms_output.put_line(r.id || r.name);
  end loop;
  dbms_output.put_line(c%rowcount || case when c%isopen then ' open' end);
  close c;
  for e in (select name from staff where id < 3 order by id) loop dbms_output.put_line(e.name); end loop;
  for e in c loop exit when e.id > 1; dbms_output.put_line('all ' || e.name); end loop;
  select * into row from staff where id = 2;
  select id bulk collect into all_ids from staff order by id;
  dbms_output.put_line(row.sal || ' ' || all_ids.count || ':' || all_ids(5));
  open rc for select name from staff order by id desc;
  fetch rc bulk collect into some limit 2;
  dbms_output.put_line(some(1) || some(2) || ' ' || case when c%isopen then 'open' else 'closed' end);
  close rc;
end;
