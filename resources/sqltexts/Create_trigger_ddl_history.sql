create or replace trigger &trigger_owner.trg_ddl_history&before_after_name
 &before_after_ddl
 &on_database_schema
declare
  li ora_name_list_t;
  l_n number;
  txt raw(1000);
  txt_blob blob;
  v_ddl clob;

  convert_warn integer;
  dest_offset  integer := 1;
  src_offset   integer := 1;
  lang_context integer := sys.dbms_lob.default_lang_ctx;
  csid         integer := sys.dbms_lob.default_csid;
begin
  &schemas_for_monitoring
  &except_actions

  l_n := ora_sql_txt(li);
  sys.dbms_lob.CreateTemporary(txt_blob, True);
  sys.dbms_lob.Open(txt_blob, sys.dbms_lob.Lob_ReadWrite);
  for i in 1 .. l_n loop
    txt := sys.utl_raw.cast_to_raw(li(i));
    sys.dbms_lob.WriteAppend(txt_blob, sys.utl_raw.Length(txt), txt);
  end loop;

  sys.dbms_lob.CreateTemporary(v_ddl, True);
  sys.dbms_lob.ConvertToClob(v_ddl,
                             txt_blob,
                             sys.dbms_lob.GetLength(txt_blob),
                             dest_offset,
                             src_offset,
                             csid,
                             lang_context,
                             convert_warn);

  sys.dbms_lob.Close(txt_blob);
  sys.dbms_lob.FreeTemporary(txt_blob);

  insert into ddl_history(
    id,
    object_type,
    owner,
    object_name,
    ddl_type,
    ddl_script,
    ddl_date,
    user_name,
    osuser,
    program,
    comp_name,
    comp_ip
  )
  values(
    seq_ddl_history.nextval,
    ora_dict_obj_type,
    ora_dict_obj_owner,
    ora_dict_obj_name,
    ora_sysevent,
    v_ddl,
    sysdate,
    ora_login_user,
    sys_context('userenv', 'os_user'),
    sys_context('userenv', 'module'),
    sys_context('userenv', 'host'),
    sys_context('userenv', 'ip_address')
  );

  &exceptions
end;
