select *
  from sys.all_directories&DBLink
 order by directory_name
