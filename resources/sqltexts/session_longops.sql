select *
  from v$session_longops
 where sid = &sid
   and time_remaining > 0
