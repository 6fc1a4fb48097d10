/* What the install run writes beside the repository schema: the users,
   the parameters, and the reference type of each reference. */
ALTER TABLE Ref ADD RefTyp int null
go
CREATE TABLE Usr (
  IdUsr     char(3)     not null,
  SybUsrId  smallint    not null,
  UsrNam    varchar(30) not null,
  OpeGrtTyp int         not null,
  SybUsrNam varchar(30) not null,
  IdGrp     int         not null
)
CREATE TABLE Parms (
  Lib    varchar(30)  not null,
  IntVal int          not null,
  CarVal varchar(255) not null,
  Trash1 varchar(30)  not null,
  Trash2 varchar(30)  not null,
  Trash3 varchar(30)  not null,
  Trash4 varchar(30)  not null,
  Trash5 varchar(30)  not null,
  Trash6 varchar(30)  not null
)
go
