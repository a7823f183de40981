select owner, schedule_name
  from sys.all_scheduler_schedules
 where 1 = 1
   &o
 order by owner, schedule_name
