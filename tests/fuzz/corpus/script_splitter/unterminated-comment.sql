begin
  /* unterminated comment ;
/
