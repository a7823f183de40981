select t.owner, t.trigger_name, t.status, o.status object_status
  from sys.all_triggers&DBLink t, sys.all_objects&DBLink o
 where t.table_owner = :o
   and t.table_name = :n
   and o.owner = t.owner
   and o.object_name = t.trigger_name
   and o.object_type = 'TRIGGER'
 order by t.owner
