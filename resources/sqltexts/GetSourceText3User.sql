select line, text
  from sys.user_source
 where type in (:t1, :t2)
   and name = :n
 order by type, line
