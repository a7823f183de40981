select count(*) from acct
