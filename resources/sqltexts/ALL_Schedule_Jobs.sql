select owner, job_name, enabled
  from sys.all_scheduler_jobs
 where 1 = 1
   &o
 order by owner, job_name
