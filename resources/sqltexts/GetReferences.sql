select distinct d.referenced_owner, d.referenced_name, d.referenced_type, o.status
  from sys.all_dependencies d
  left join sys.all_objects o
    on o.owner = d.referenced_owner
   and o.object_name = d.referenced_name
   and o.object_type = d.referenced_type
 where d.owner = :o
   and d.name = :n
   and d.type in (&t)
   and d.referenced_type in ('TABLE', 'VIEW', 'PROCEDURE', 'FUNCTION', 'PACKAGE', 'PACKAGE BODY',
                             'TYPE', 'TYPE BODY', 'SEQUENCE', 'TRIGGER', 'SYNONYM', 'CLUSTER', 'LIBRARY',
                             'JAVA SOURCE', 'MATERIALIZED VIEW', 'QUEUE')
 order by 3, 1, 2
