select owner, cluster_name
  from sys.all_clusters&DBLink
 where tablespace_name = :n
 order by decode(owner, user, 0, 1), owner, cluster_name
