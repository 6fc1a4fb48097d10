2
create trigger t_ins on orders for insert
as
begin
  if (select count(*) from inserted where qty < 0) > 0
  begin
    raiserror 30001 "bad quantity"
    rollback trigger
  end
end
