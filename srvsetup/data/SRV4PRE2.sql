/* Before the second reference procedures: a checkpoint of the database. */
checkpoint
go
