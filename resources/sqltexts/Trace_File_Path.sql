select d.value || decode(instr(d.value, '\'), 0, '/', '\')
       || lower(t.instance) || '_ORA_' || p.spid || '.trc' trace_file
  from v$parameter d, v$process p, v$session s, v$thread t
 where d.name = 'user_dump_dest'
   and s.audsid = userenv('SESSIONID')
   and p.addr = s.paddr
   and rownum = 1
