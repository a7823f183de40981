select original_name, object_name
  from sys.user_recyclebin
 where type = 'TABLE'
 order by original_name
