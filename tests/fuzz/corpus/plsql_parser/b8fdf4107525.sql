begin split('x'); end;
