select o.object_name, o.object_type, c.comments
  from sys.all_objects o
  left join sys.all_tab_comments c
    on c.owner = o.owner
   and c.table_name = o.object_name
   and c.table_type = o.object_type
 where o.owner = :o
   and o.object_type in (&uo)
   and o.object_name not like 'BIN$%'
   and (o.object_name not like 'SYS\_%' escape '\')
 order by 1
