select o.object_name, o.object_type, c.comments
  from sys.user_objects o, user_tab_comments c
 where o.object_type in (&uo)
   and o.object_name not like 'BIN$%'
   and (o.object_name not like 'SYS\_%' escape '\')
   and o.object_name = c.table_name(+)
   and o.object_type = c.table_type(+)
 order by 1
