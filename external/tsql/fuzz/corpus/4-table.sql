4
create table #t (a int not null, b varchar(20) null, c numeric(10, 2) identity)
insert #t select a, b, c from src where a > 0
insert into #t (a, b) values (1, "x")
create index i1 on #t (a)
set nocount on
set textsize 4096
set quoted_identifier on
select "quoted"" name" from #t
