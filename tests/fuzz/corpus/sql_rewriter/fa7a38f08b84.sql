select date '2023-02-29' from dual
