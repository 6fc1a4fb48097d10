2
declare c2 cursor for select id, name from customers for update of name
open c2
fetch c2 into @id, @name
update customers set name = upper(name) where current of c2
close c2
deallocate cursor c2
drop procedure p1, p2
drop view v1
drop index t.i1
drop trigger trg1
exec sp_who
execute @r = db.dbo.p;2 @v out, @w = default with recompile
