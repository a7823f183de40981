select sal from emp where id = 2
