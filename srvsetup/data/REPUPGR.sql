/* Brings a repository of an earlier release to the current structures,
   keeping its data. */
if not exists ( select * from syscolumns where id = object_id ( 'Ref' ) and name = 'RefTyp' )
  alter table Ref add RefTyp int null
go
