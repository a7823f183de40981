select
    object_name
from
    sys.all_objects
where
    owner = :o
    and object_type in (
'TABLE',
'VIEW',
'MATERIALIZED VIEW',
'SEQUENCE',
'FUNCTION',
'PROCEDURE',
'PACKAGE',
'TYPE',
'JAVA CLASS'
) 
    and object_name not like 'BIN$%'
order by 1
