select text
  from sys.user_source
 where type = :t
   and name = :n
 order by line
