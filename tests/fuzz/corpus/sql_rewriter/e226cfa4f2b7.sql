select object_type || ' ' || object_name || ' ' || status from all_objects where owner = :o order by 1
