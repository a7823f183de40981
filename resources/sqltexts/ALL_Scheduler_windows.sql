select window_name
  from sys.all_scheduler_windows
 order by window_name
