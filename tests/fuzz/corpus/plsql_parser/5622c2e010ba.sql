create function double_it(n number, plus number default 0) return number is begin return n * 2 + plus; end;
