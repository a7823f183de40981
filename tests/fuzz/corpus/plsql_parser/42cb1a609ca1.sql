create procedure broken is
begin
  null;

