1
create trigger stock_del on stock for delete
as
if (select sum(qty) from deleted) > 0
begin
  print "stock with items deleted"
  insert lost_stock select item, qty, getdate() from deleted where qty > 0
end
else
  delete stock_history from stock_history h, deleted d where h.item = d.item
