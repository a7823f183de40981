
-- Grant/Revoke object privileges
revoke select on DEMO.EMP_V from HR;
revoke update on DEMO.EMP_V from HR;
grant select on DEMO.EMP_V to "Audit" with grant option;
