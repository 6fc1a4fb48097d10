/* Before the first reference procedures: a checkpoint of the database. */
checkpoint
go
