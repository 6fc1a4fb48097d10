/* The tables and columns of the repository database VUDI that schemagen's
   queries read. Every object has an id unique across object kinds; the same
   id keys its status row in Keys, its model memberships in KeyMod and its
   texts in Dsc and Cod. Names of physical objects are at most 30
   characters; labels and text blocks at most 255. The date '01/01/1900'
   in Keys means that the stage has not been reached. */
USE VUDI
go

/* ---- status and models ---------------------------------------------------- */
CREATE TABLE Keys   ( IdKey int not null, KeySpeDat datetime not null, KeyDevDat datetime not null )
CREATE TABLE KeyMod ( IdKey int not null, IdMod int not null )
CREATE TABLE Pro    ( IdPro int not null, ProNam varchar(30) not null )
CREATE TABLE Dbe    ( IdDbe int not null, DbeNam varchar(30) not null )
go

/* ---- physical objects ------------------------------------------------------ */
CREATE TABLE Tab ( IdTab int not null, IdDbe int not null, TabNam varchar(30) not null )
CREATE TABLE Vew ( IdVew int not null, IdDbe int not null, VewNam varchar(30) not null )
CREATE TABLE Spr ( IdSpr int not null, IdDbe int not null, SprNam varchar(30) not null )
CREATE TABLE Trg ( IdTrg int not null, IdDbe int not null, TrgNam varchar(30) not null )
CREATE TABLE Bat ( IdBat int not null, IdDbe int null, BatNam varchar(30) not null )  /* in no database */
CREATE TABLE Win ( IdWin int not null, IdDbe int null, WinNam varchar(30) not null )  /* in no database */
CREATE TABLE Col (
  IdCol     int          not null,  /* also the id of a procedure parameter */
  IdObj     int          not null,  /* owning table, view or procedure */
  ColNam    varchar(30)  not null,
  ColLib    varchar(255) null,
  IdDtp     int          not null,
  ColNul    tinyint      not null,  /* nonzero: nullable */
  ColLen    tinyint      not null,
  ColScl    tinyint      not null,
  ColPrc    tinyint      not null,
  ColIdt    tinyint      not null,  /* nonzero: identity column */
  ColKeyNum tinyint      not null,  /* position in the primary key, 0 when not in it */
  ColNum    smallint     not null,  /* order of the column in its object */
  SprOutCol tinyint      not null   /* nonzero: output parameter */
)
CREATE TABLE Dtp (
  IdDtp    int         not null,
  IdDbe    int         not null,  /* the database that declares it */
  DtpNam   varchar(30) not null,  /* with the server's nullable variants such as intn */
  DtpSysId int         not null,  /* IdDtp of the system type it is based on */
  DtpLen   tinyint     not null,
  DtpPrc   tinyint     not null,
  DtpScl   tinyint     not null,
  DtpNul   tinyint     not null
)
CREATE TABLE Idx    ( IdIdx int not null, IdTab int not null, IdxNam varchar(30) not null,
                      IdxNat int not null )  /* bit 1 unique, bit 2 clustered */
CREATE TABLE IdxCol ( IdIdx int not null, IdCol int not null, ColNum smallint not null )  /* from 1 */
CREATE TABLE Ref    ( IdRef int not null, RefNam varchar(30) not null )
CREATE TABLE RefCol ( IdRef int not null, IdDaughterCol int not null, IdMotherCol int not null )
/* A foreign key is a Ref with two access links: referencing table -> reference
   and reference -> referenced table. */
CREATE TABLE Acc (
  IdAcc     int     not null,
  IdClr     int     not null,  /* caller */
  IdCle     int     not null,  /* callee */
  IdClrDbe  int     not null,
  IdCleDbe  int     not null,
  DevAccTyp tinyint not null,
  SpeAccTyp tinyint not null
)
go

/* ---- conceptual objects ---------------------------------------------------- */
CREATE TABLE Ent    ( IdEnt int not null, EntNam varchar(30) not null, IdPro int not null )
CREATE TABLE Rel    ( IdRel int not null, RelNam varchar(30) not null, IdPro int not null )
CREATE TABLE Inf (
  IdInf  int          not null,
  InfNam varchar(30)  not null,
  InfLib varchar(255) null,
  InfTyp varchar(30)  not null,
  InfNul tinyint      not null,
  InfLen tinyint      not null,
  InfScl tinyint      not null,
  InfPrc tinyint      not null,
  IdDom  int          null
)
CREATE TABLE EntInf ( IdInf int not null, IdEnt int not null, InfKey tinyint not null, InfOrd smallint not null )
CREATE TABLE RelInf ( IdInf int not null, IdRel int not null, InfOrd smallint not null )
CREATE TABLE Leg (
  IdEnt     int          not null,
  IdRel     int          not null,
  LegNam    varchar(30)  not null,
  LegLib    varchar(255) null,
  LegCrdMin int          not null,  /* -1 ("n") or 0 or more */
  LegCrdMax int          not null
)
CREATE TABLE Sub    ( IdSub int not null, SubNam varchar(30) not null, SubTyp tinyint not null )  /* 0 to 3 */
CREATE TABLE SubEnt ( IdSub int not null, IdEnt int not null, EntMain tinyint not null )  /* 1 parent, 0 child */
CREATE TABLE Dep    ( IdDep int not null, DepNam varchar(30) not null, IdMainRel int not null,
                      DepTyp tinyint not null )  /* 0, 1, 2, 4, 5 or 8 */
CREATE TABLE DepRel ( IdDep int not null, IdRel int not null )  /* IdRel: an entity or a relationship */
go

/* ---- texts ----------------------------------------------------------------- */
CREATE TABLE Msg ( MsgNo int not null, IdDbe int not null, MsgLib varchar(255) null )
CREATE TABLE Dsc (  /* natures "COM", "HDR", "BF ", "FP " */
  IdObj     int          not null,
  DscNat    char(3)      not null,
  DscBlkNo  int          not null,
  OpeTyp    tinyint      not null,  /* side: 1 or 2 */
  DscOrdNum int          not null,
  DscLib    varchar(255) null
)
CREATE TABLE Cod (  /* natures "PC ", "RS ", "COD", "REI", and "VER" with the version in CodBlkNo */
  IdObj     int          not null,
  CodNat    char(3)      not null,
  CodBlkNo  int          not null,
  OpeTyp    tinyint      not null,
  CodOrdNum int          not null,
  CodLib    varchar(255) null
)
go
