5
-- comment
exec ("drop table " + @name + " ")
execute sp_helpdb
insert into #log execute sp_who
select [order], [group by] from [odd table] where [order] = 1
begin transaction
rollback
deallocate cursor c
print @msg
