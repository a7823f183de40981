insert into acct select * from feed log errors ('load') reject limit unlimited
