declare v p.t := p.t('a', 'b'); begin p.x(v); countdown(2); dbms_output.put_line('Done'); end;
