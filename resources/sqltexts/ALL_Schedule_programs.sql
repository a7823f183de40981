select owner, program_name
  from sys.all_scheduler_programs
 where 1 = 1
   &o
 order by owner, program_name
