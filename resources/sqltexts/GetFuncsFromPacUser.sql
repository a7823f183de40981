select object_name, in_out, data_type, data_length, data_precision, data_scale, char_used, char_length
  from sys.user_arguments
 where package_name = :n
   and data_level = 0
   and position = 1
 order by object_name
