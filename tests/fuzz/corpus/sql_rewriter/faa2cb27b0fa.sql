select name from pair where k = 2
