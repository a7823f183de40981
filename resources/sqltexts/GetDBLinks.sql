select owner, db_link
  from sys.all_db_links&DBLink
 where 1 = 1
   &o
 order by owner, db_link
