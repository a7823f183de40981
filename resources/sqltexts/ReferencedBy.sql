select distinct d.owner, d.name, d.type, o.status
  from sys.all_dependencies&DBLink d
  left join sys.all_objects&DBLink o
    on o.owner = d.owner
   and o.object_name = d.name
   and o.object_type = d.type
 where d.referenced_owner = :o
   and d.referenced_name = :n
   and d.referenced_type = :t
 order by 3, 1, 2
