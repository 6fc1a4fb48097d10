1
declare @ptr varbinary(16)
select @ptr = textptr(notes) from titles where title_id = "BU1032"
readtext titles.notes @ptr 0 20
writetext titles.notes @ptr "new text"
updatetext titles.notes @ptr 0 null "more"
disk init name = "dev1", physname = "/dev/dev1", vdevno = 2, size = 5120
reconfigure with override
shutdown with nowait
