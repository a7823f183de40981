begin split('Ada Lovelace', :f, :r); end;
