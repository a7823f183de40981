select table_type_owner, table_type, object_id_type,
       table_name, tablespace_name, buffer_pool, iot_name, iot_type,
       min_extents, next_extent, max_extents, ini_trans, max_trans, initial_extent, pct_increase,
       freelists, freelist_groups, pct_free, pct_used, cluster_name, num_rows, avg_row_len,
       temporary, logging, partitioned, nested, row_movement, monitoring, duration, dependencies,
       instances, degree, cache
  from sys.all_object_tables
 where owner = :o
   and table_name = :n
union all
select null, null, null,
       table_name, tablespace_name, buffer_pool, iot_name, iot_type,
       min_extents, next_extent, max_extents, ini_trans, max_trans, initial_extent, pct_increase,
       freelists, freelist_groups, pct_free, pct_used, cluster_name, num_rows, avg_row_len,
       temporary, logging, partitioned, nested, row_movement, monitoring, duration, dependencies,
       instances, degree, cache
  from sys.all_tables
 where owner = :o
   and table_name = :n
