begin counter.bump('many'); end;
