select text, type_text, oid_text
  from sys.user_views
 where view_name = :n
