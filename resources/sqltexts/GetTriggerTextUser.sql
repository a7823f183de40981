select description, when_clause, trigger_body
  from sys.user_triggers
 where trigger_name = :n
