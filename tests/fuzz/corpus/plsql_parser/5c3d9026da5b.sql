declare e exception; pragma exception_init(e, -99999999); begin null; end;
