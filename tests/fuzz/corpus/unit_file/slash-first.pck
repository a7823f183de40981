/
body only
/
