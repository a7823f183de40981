
-- Grant/Revoke object privileges
-- select stays grantable by HR: revoke it and grant it again to take the grant option away
