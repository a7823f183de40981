declare x number; begin x := 
