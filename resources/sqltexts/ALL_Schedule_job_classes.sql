select job_class_name
  from sys.all_scheduler_job_classes
 order by job_class_name
