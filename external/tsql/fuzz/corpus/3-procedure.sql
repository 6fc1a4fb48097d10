3
create procedure report_sizes @db varchar(30) = "master" as
declare @sql varchar(255), @size int
select @sql = "select name, size from " + @db + "..sysfiles"
create table #sizes (name varchar(30) null, size int null)
exec (@sql)
declare s cursor for select name, size from #sizes order by size desc
open s
fetch next from s into @sql, @size
while @@fetch_status = 0
begin
  print @sql
  select label = case when @size > 1000 then "big" else "small" end, [size] = @size
  fetch next from s into @sql, @size
end
close s
deallocate s
drop table #sizes
