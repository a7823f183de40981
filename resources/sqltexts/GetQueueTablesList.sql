select owner, queue_table
  from sys.all_queue_tables
 where 1 = 1
   &o
 order by decode(owner, user, 0, 1), owner, queue_table
