declare
  l_ddl clob;

  -- an object without comments, indexes, constraints or grants simply has no such part
  procedure add_dependent(p_type varchar2) is
  begin
    sys.dbms_lob.append(l_ddl, sys.dbms_metadata.get_dependent_ddl(object_type => p_type,
                                                                   base_object_name => :n,
                                                                   base_object_schema => :o));
  exception
    when others then
      null;
  end;
begin
  sys.dbms_lob.createtemporary(l_ddl, true);
  sys.dbms_metadata.set_transform_param(sys.dbms_metadata.session_transform, 'SQLTERMINATOR', true);
  sys.dbms_metadata.set_transform_param(sys.dbms_metadata.session_transform, 'PRETTY', true);
  l_ddl := sys.dbms_metadata.get_ddl(object_type => :t, name => :n, schema => :o);
  add_dependent('COMMENT');
  add_dependent('INDEX');
  add_dependent('CONSTRAINT');
  add_dependent('OBJECT_GRANT');
  :r := l_ddl;
end;
