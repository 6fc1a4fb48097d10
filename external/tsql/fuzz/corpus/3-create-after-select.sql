3
select 1
create procedure p as return
