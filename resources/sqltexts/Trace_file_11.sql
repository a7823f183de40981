select p.tracefile
       -- , p.spid
  from v$session s, v$process p
 where s.sid = sys_context('userenv', 'sid')
   and p.addr = s.paddr
