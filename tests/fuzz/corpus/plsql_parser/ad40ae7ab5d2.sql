create or replace procedure needs_debug is
begin
$IF NOT $$debug $THEN
  $ERROR 'debug only' $END
$END
  null;
end;
