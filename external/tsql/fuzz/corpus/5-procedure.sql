5
create procedure dbo.totals @kind char(1) output as
/* nested /* comment */ ends here */
select @kind = case when count(*) > 100 then "B" when count(*) > 10 then "M" else "S" end from sales
if @kind = "B" goto big
return 0
big:
exec @rc = archive @kind, @force = 1
return @rc
