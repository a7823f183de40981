begin through_dynamic(1); end;
