select line, text
  from sys.all_source&DBLink
 where type in (:t1, :t2)
   and owner = :o
   and name = :n
 order by type, line
