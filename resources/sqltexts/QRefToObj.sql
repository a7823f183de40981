select c.owner, c.table_name, t.constraint_name, t.status, t.delete_rule, t.r_constraint_name,
       t.validated, tb.num_rows
  from sys.all_constraints t, sys.all_constraints c, sys.all_tables tb
 where t.owner = :o
   and t.table_name = :t
   and t.constraint_type = 'R'
   and c.owner(+) = t.r_owner
   and c.constraint_name(+) = t.r_constraint_name
   and tb.owner(+) = c.owner
   and tb.table_name(+) = c.table_name
union all
select c.owner, c.table_name, c.constraint_name, c.status, c.delete_rule, '-',
       c.validated, tb.num_rows
  from sys.all_constraints r, sys.all_constraints c, sys.all_tables tb
 where r.owner = :o
   and r.table_name = :t
   and r.constraint_type in ('P', 'U')
   and c.r_owner = :o
   and c.r_constraint_name = r.constraint_name
   and c.constraint_type = 'R'
   and tb.owner(+) = c.owner
   and tb.table_name(+) = c.table_name
 order by 1, 2, 3
