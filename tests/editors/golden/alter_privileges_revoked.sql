
-- Grant/Revoke object privileges
revoke select on DEMO.ORDERS from SALES;
revoke update on DEMO.ORDERS from SALES;
