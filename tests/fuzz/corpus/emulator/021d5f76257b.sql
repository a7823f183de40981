create table staff (id number primary key, name varchar2(20), sal number)
/
create or replace procedure needs_debug is
begin
$IF NOT $$debug $THEN
  $ERROR 'debug only' $END
$END
  null;
end;
/
begin split('Ada Lovelace', :f, :r); end;
/
select * from doc
