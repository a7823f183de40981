select distinct profile
  from sys.dba_profiles&DBLink
 order by 1
