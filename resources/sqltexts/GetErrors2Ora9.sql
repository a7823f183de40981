select decode(type, &t1, 1, 2) t, 'error' attribute, line, position, text
  from sys.&view_errors
 where &owner
       name = :n
   and type in (&t1, &t2)
 order by 1, sequence
