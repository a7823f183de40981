
-- Grant/Revoke object privileges
grant select on EMPLOYEES to APP with grant option;
grant insert on EMPLOYEES to APP;
grant select on SALES."Orders View" to APP;

-- Grant/Revoke role privileges
grant CONNECT to APP;
grant "Reports" to APP with admin option;

-- Set the user's default roles
alter user APP
  default role CONNECT;

-- Grant/Revoke system privileges
grant CREATE SESSION to APP;
grant UNLIMITED TABLESPACE to APP with admin option;

-- Modify the user
alter user APP
  quota 10M on USERS
  quota unlimited on EXAMPLE;
