select o.object_name, o.object_type, c.comments
  from sys.user_objects o
  left join user_tab_comments c
    on c.table_name = o.object_name
   and c.table_type = o.object_type
 where o.object_type in (&uo)
   and o.object_name not like 'BIN$%'
   and (o.object_name not like 'SYS\_%' escape '\')
 order by 1
