select original_name, object_name, owner
  from sys.dba_recyclebin
 where type = 'TABLE'
   &o
 order by original_name
