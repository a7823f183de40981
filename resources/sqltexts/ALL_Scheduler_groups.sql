select owner, group_name
  from sys.all_scheduler_groups
 order by owner, group_name
