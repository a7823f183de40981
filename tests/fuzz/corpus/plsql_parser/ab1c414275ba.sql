begin :t := counter.total; end;
