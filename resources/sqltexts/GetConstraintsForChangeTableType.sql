select c.owner, c.table_name, c.constraint_name, c.status, c.deferrable, c.deferred, c.delete_rule,
       r.constraint_name cn
  from sys.all_constraints&DBLink c, sys.all_constraints&DBLink r
 where r.owner = :o
   and r.table_name = :n
   and r.constraint_type in ('P', 'U')
   and c.r_owner = r.owner
   and c.r_constraint_name = r.constraint_name
   and c.constraint_type = 'R'
 order by c.owner, c.table_name, c.constraint_name
