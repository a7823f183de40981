begin dbms_metadata.set_transform_param(dbms_metadata.session_transform, 'EMIT_SCHEMA', false); end;
