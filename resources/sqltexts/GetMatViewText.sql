select s.name, s.table_name, s.master_view, s.master_owner, s.master, s.master_link,
       s.can_use_log, s.updatable, s.refresh_method, s.type,
       nvl2(s.refresh_group, s.next, r.interval) next,
       s.update_trig, s.update_log, s.query, s.error, s.master_rollback_seg, s.refresh_mode, s.prebuilt,
       m.rewrite_enabled, m.build_mode, s.last_refresh, s.start_with,
       r.rowner, r.rname, r.rollback_seg, m.use_no_index
  from sys.all_snapshots s, sys.all_mviews m, sys.all_refresh r
 where s.owner = :o
   and s.name = :n
   and m.owner = s.owner
   and m.mview_name = s.name
   and r.rowner(+) = s.owner
   and r.rname(+) = s.name
