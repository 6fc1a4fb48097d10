4
create procedure rpt;2 (@from datetime, @to datetime = null) with recompile as
select o.id, c.name into #r from orders o, customers c where o.cust = c.id and o.at >= @from
if @to is not null delete #r where at > @to else print "all"
select * from #r order by id
return
