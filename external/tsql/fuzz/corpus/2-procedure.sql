2
create proc price_walk (@rate float = 1.05, @max money = $100) as
declare @title char(6), @price money, @n int
select @n = 0
declare titles_c cursor for select title_id, price from titles where price < @max for update of price
open titles_c
fetch titles_c into @title, @price
while (@@sqlstatus != 2)
begin
  update titles set price = @price * @rate where current of titles_c
  select @n = @n + 1
  fetch titles_c into @title, @price
end
close titles_c
deallocate cursor titles_c
return @n
