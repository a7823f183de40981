begin counter.bump; counter.bump(by => 5); dbms_output.put_line(counter.total || ' ' || counter.hits); dbms_output.put_line(counter.describe(1) || ', ' || counter.describe('a')); end;
