3
create trigger upd_price on titles for update as
if update(price)
begin
  insert audit (id, price, kind)
    select i.title_id, i.price, case i.type when "business" then 1 when "mod_cook" then 2 else 0 end
    from inserted i
  raiserror ("price of %s changed", 10, 1, @title)
end
