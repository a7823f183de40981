select 'error' attribute, line, position, text
  from sys.&view_errors
 where &owner
       name = :n
   and type = :t
 order by sequence
