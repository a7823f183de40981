select owner, chain_name
  from sys.all_scheduler_chains
 where 1 = 1
   &o
 order by owner, chain_name
