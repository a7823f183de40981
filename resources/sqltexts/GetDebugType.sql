select object_type
  from sys.all_objects
 where owner = :o
   and object_name = :n
   and object_type in ('PROCEDURE', 'FUNCTION', 'PACKAGE BODY', 'TYPE BODY')
