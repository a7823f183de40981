
-- Grant/Revoke object privileges
grant select on DEMO.ORDERS to HR with grant option;
revoke select on DEMO.ORDERS from SALES;
-- update stays grantable by SALES: revoke it and grant it again to take the grant option away
grant delete on DEMO.ORDERS to SALES with grant option;
