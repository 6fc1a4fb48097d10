/* The bookshop demonstration project in the repository. */
insert Pro ( IdPro, ProNam ) values ( 10001, 'Bookshop' )
insert Dbe ( IdDbe, DbeNam ) values ( 10002, 'QV_bookshop' )
go
insert Ent ( IdEnt, EntNam, IdPro ) values ( 10003, 'Book', 10001 )
insert Ent ( IdEnt, EntNam, IdPro ) values ( 10004, 'Author', 10001 )
insert Rel ( IdRel, RelNam, IdPro ) values ( 10005, 'Writes', 10001 )
go
