begin for i in 9223372036854775806 .. 9223372036854775807 loop null; end loop; end;
