if (ora_sysevent = 'GRANT' and substr(ora_dict_obj_name, 1, 4) = 'SYS_')
  or substr(ora_dict_obj_name, 1, 9) = 'ORA_TEMP_'
  or substr(ora_dict_obj_name, 1, 10) = 'SYS_PLSQL_'
  or ora_dict_obj_name in ('DBMS_TABCOMP_TEMP_CMP', 'DBMS_TABCOMP_TEMP_UNCMP')
  or upper(sys_context('userenv', 'module')) in ('DATA PUMP WORKER', 'MMON_SLAVE')
  or (substr(ora_dict_obj_name, 1, 5) = 'DBMS_' and ora_sysevent = 'ALTER')
  or (ora_sysevent in ('CREATE','GRANT') and ora_dict_obj_type in ('TYPE', 'OBJECT PRIVILEGE') and ora_dict_obj_name like 'SYS%==')
  or (ora_sysevent in ('CREATE','ALTER') and ora_dict_obj_type = 'VIEW' and ora_dict_obj_owner = 'SYS' and substr(ora_dict_obj_name, 1, 3) in ('AQ$', 'KU$'))
then
  return;
end if;
