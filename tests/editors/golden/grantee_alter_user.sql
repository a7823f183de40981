-- Grant/Revoke object privileges
revoke select on SALES."Orders View" from APP;
grant select on DEMO.JOBS to APP;
-- select on EMPLOYEES stays grantable: a grant does not take the option away, a revoke and a new grant would
grant select on EMPLOYEES to APP;
revoke insert on EMPLOYEES from APP;
grant delete on EMPLOYEES to APP with grant option;

-- Grant/Revoke role privileges
grant RESOURCE to APP;
-- "Reports" keeps the admin option: a grant does not take it away, a revoke and a new grant would
grant "Reports" to APP;

-- Set the user's default roles
alter user APP
  default role RESOURCE;

-- Grant/Revoke system privileges
revoke CREATE SESSION from APP;
grant CREATE TABLE to APP with admin option;

-- Modify the user
alter user APP
  quota 0 on USERS
  quota unlimited on DEMO_DATA
  quota 100M on EXAMPLE;
