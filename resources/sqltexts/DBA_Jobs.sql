select schema_user, job, what
  from sys.dba_jobs
 where 1 = 1
   &o
 order by schema_user
