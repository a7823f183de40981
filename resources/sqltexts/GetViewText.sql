select text, type_text, oid_text
  from sys.all_views
 where owner = :o
   and view_name = :n
