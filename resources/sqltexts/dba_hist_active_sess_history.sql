select nvl(h.event, 'CPU') event, count(*) cnt
  from dba_hist_active_sess_history h, v$session s
 where h.session_id = &sid
   and h.dbid = (select dbid from v$database)
   and s.sid = h.session_id
   and h.session_serial# = s.serial#
   and h.sql_id = s.sql_id
 group by nvl(h.event, 'CPU')
 order by 2 desc
