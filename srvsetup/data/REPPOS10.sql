/* After set 10: the work table is created empty. */
create table AccWork ( IdClr int not null, IdCle int not null )
go
