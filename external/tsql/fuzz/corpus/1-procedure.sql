1
create procedure billing.close_month @month int, @year int = 1995, @closed int = 0 output
as
/* closes one month of invoices */
declare @open int, @err int, @note varchar(80)
select @open = count(*) from invoices holdlock where mon = @month and yr = @year and paid = 0
if @open > 0
begin
  select @note = "still open: " + convert(varchar(10), @open)
  raiserror 30100 @note
  return 1
end
else if @month not between 1 and 12
  return 2
begin tran close_it
update invoices set closed = 1 where mon = @month and yr = @year
select @err = @@error
if @err != 0 goto failed
insert into closings (mon, yr, at) values (@month, @year, getdate())
commit tran close_it
select @closed = @@rowcount
exec billing..notify "closed", @month, @who = @@spid
return 0
failed:
rollback tran close_it
return @err
