select o.owner, o.object_name, o.object_type
  from sys.all_synonyms s, sys.all_objects o
 where s.owner = :o
   and s.synonym_name = :t
   and o.owner = s.table_owner
   and o.object_name = s.table_name
 order by o.object_type
