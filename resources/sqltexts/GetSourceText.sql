select text
  from sys.all_source&DBLink
 where type = :t
   and owner = :o
   and name = :n
 order by line
