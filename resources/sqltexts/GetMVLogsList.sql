select log_owner, master, log_table
  from sys.all_mview_logs&DBLink
 where 1 = 1
   &o
 order by log_owner, log_table
