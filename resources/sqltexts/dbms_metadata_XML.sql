begin
  :x := sys.dbms_metadata.get_xml(object_type => :t, schema => :o, name => :n);
end;
