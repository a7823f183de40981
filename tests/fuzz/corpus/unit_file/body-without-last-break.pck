a
/
b
c