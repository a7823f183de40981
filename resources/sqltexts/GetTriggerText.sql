select description, when_clause, trigger_body
  from sys.all_triggers
 where owner = :o
   and trigger_name = :n
