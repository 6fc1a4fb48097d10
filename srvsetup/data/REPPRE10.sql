/* Before set 10: the work table of the access procedures. */
if exists ( select * from sysobjects where name = 'AccWork' and type = 'U' )
  drop table AccWork
go
