2
create proc p as
begin
  select from where
  if
end end end
