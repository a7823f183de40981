select cc.column_name, c.owner, c.table_name, c.constraint_type
  from sys.all_constraints c, sys.all_cons_columns cc
 where (&owner__table_name)
   and c.constraint_type in ('P', 'U')
   and cc.owner = c.owner
   and cc.constraint_name = c.constraint_name
   and cc.table_name = c.table_name
 order by cc.position
