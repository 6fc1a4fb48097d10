1
use pubs
set rowcount 10
select title_id, price * 1.1 as new_price from titles where type like "bus%" order by price desc
set rowcount 0
begin tran t1
save tran sp1
update titles set price = price * 2 where pub_id = "0736"
rollback tran sp1
commit tran t1
truncate table #work
drop table #work, ##shared
dbcc checkdb(pubs)
checkpoint
waitfor delay "00:00:05"
kill 12
-- comment to the end of the line
print "done"
