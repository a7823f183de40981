select text, type
  from sys.all_source&DBLink
 where &macro_types
   and owner = :o
   and name = :n
 order by line
