/*VUDI UPDATE*/

/* Batch T-SQL version: System-10 */


/* Warn the user if the source/target database names differ - wait a bit to let user cancel the batch if needed.   */
/* We must do this in 2 instructions in order the warning message is reported before time interval gets decreased. */
/* --------------------------------------------------------------------------------------------------------------- */
IF ltrim(rtrim('shop')) <> ltrim(rtrim(db_name()))
BEGIN
  PRINT  '==>WARNING: "Source" and "Target" database names differ ! You have 10 seconds'
  PRINT  '            to interrupt execution of this script if this warning is abnormal.'
  SELECT '==>WARNING: "Source" and "Target" database names differ ! You have 10 seconds'
  SELECT '            to interrupt execution of this script if this warning is abnormal.'
END
go

IF ltrim(rtrim('shop')) <> ltrim(rtrim(db_name()))
BEGIN
  WAITFOR DELAY '00:00:10'
END
go


/* Ensure no transaction is active */
WHILE ( @@trancount > 0 )
  ROLLBACK TRAN
go


/* Lock tables in the Tavrel Repository */
IF (@@trancount<2) AND EXISTS ( SELECT 1 FROM master..sysdatabases WHERE (name='VUDI') )
BEGIN
  DECLARE @IdDbe int
  SELECT @IdDbe = IdDbe FROM VUDI..Dbe WHERE (DbeNam=db_name())
  IF ( @IdDbe IS NOT NULL )
  BEGIN
    DECLARE @IdObj    int
    DECLARE @LockCode int

    /* Lock table 'cust' if it exists in Tavrel Repository */
    IF (@@trancount<2)
    BEGIN
      SELECT @IdObj = IdTab FROM VUDI..Tab WHERE (IdDbe=@IdDbe) AND (TabNam='cust')
      IF ( @IdObj IS NOT NULL )
      BEGIN
        EXECUTE @LockCode = VUDI..Keys_Lock /*@IdKey=*/ @IdObj, /*@IdUsr=*/ NULL, /*@UsrNam=*/ NULL, /*@OpeTyp=*/ 1 /* DEV */
        IF (@LockCode!=0)
        BEGIN
          WHILE ( @@trancount < 2 ) BEGIN TRAN
          PRINT '  ==>ERROR: Cannot lock table ''cust'' in Tavrel Repository: whole batch cancelled, sorry.'
        END
      END
    END

    /* Lock table 'ord' if it exists in Tavrel Repository */
    IF (@@trancount<2)
    BEGIN
      SELECT @IdObj = IdTab FROM VUDI..Tab WHERE (IdDbe=@IdDbe) AND (TabNam='ord')
      IF ( @IdObj IS NOT NULL )
      BEGIN
        EXECUTE @LockCode = VUDI..Keys_Lock /*@IdKey=*/ @IdObj, /*@IdUsr=*/ NULL, /*@UsrNam=*/ NULL, /*@OpeTyp=*/ 1 /* DEV */
        IF (@LockCode!=0)
        BEGIN
          WHILE ( @@trancount < 2 ) BEGIN TRAN
          PRINT '  ==>ERROR: Cannot lock table ''ord'' in Tavrel Repository: whole batch cancelled, sorry.'
        END
      END
    END
  END
END
go


IF (@@trancount<2) AND EXISTS ( SELECT 1 FROM ..sysobjects WHERE (name='cust') AND (type='U') AND (uid=user_id()) )
BEGIN
  IF (@@trancount<2) AND EXISTS ( SELECT 1 FROM ..sysobjects SO, ..sysconstraints SC WHERE (SO.name='fk_inv_cust') AND (SO.id=SC.constrid) AND (SC.status=64 /* 0x40:Ref.Constraint */) )
  BEGIN
    ALTER TABLE ..inv DROP CONSTRAINT fk_inv_cust
    IF (@@error!=0) OR (@@trancount=2)
    BEGIN
      WHILE ( @@trancount > 0 ) ROLLBACK TRAN
      PRINT '  ==>ERROR: Whole batch cancelled, sorry. [Marker #1]'
      WHILE ( @@trancount < 2 ) BEGIN TRAN
    END
  END

  IF (@@trancount<2) AND EXISTS ( SELECT 1 FROM ..sysobjects SO, ..sysconstraints SC WHERE (SO.name='fk_ord_cust') AND (SO.id=SC.constrid) AND (SC.status=64 /* 0x40:Ref.Constraint */) )
  BEGIN
    ALTER TABLE ..ord DROP CONSTRAINT fk_ord_cust
    IF (@@error!=0) OR (@@trancount=2)
    BEGIN
      WHILE ( @@trancount > 0 ) ROLLBACK TRAN
      PRINT '  ==>ERROR: Whole batch cancelled, sorry. [Marker #2]'
      WHILE ( @@trancount < 2 ) BEGIN TRAN
    END
  END

  IF (@@trancount<2)
  BEGIN
    DROP TABLE ..cust
    IF (@@error!=0) OR (@@trancount=2)
    BEGIN
      WHILE ( @@trancount > 0 ) ROLLBACK TRAN
      PRINT '  ==>ERROR: Whole batch cancelled, sorry. [Marker #3]'
      WHILE ( @@trancount < 2 ) BEGIN TRAN
    END
  END

  /* See if the Tavrel Repository exists */
  IF (@@trancount<2) AND EXISTS ( SELECT 1 FROM master..sysdatabases WHERE (name='VUDI') )
  BEGIN
    DECLARE @IdDbe int
    SELECT @IdDbe=IdDbe FROM VUDI..Dbe WHERE (DbeNam=db_name())
    IF ( @IdDbe IS NOT NULL )
    BEGIN
      DECLARE @IdTab int
      EXECUTE VUDI..Tab_FindIdByName /*@IdDbe=*/ @IdDbe, /*@IdTab=*/ @IdTab OUTPUT, /*@TabNam=*/ 'cust', /*@TabSpeDat=*/ NULL, /*@TabDevDat=*/ NULL, /*@ErrFatal=*/ 0
      IF (@IdTab IS NOT NULL)
      BEGIN
        /* Declare table as being 'not-developed' now */
        DECLARE @StatusCode int
        EXECUTE @StatusCode = VUDI..Keys_SetStatus /*@IdKey=*/ @IdTab, /*@OpeTyp=*/ 1 /* 'DEV' */, /*@Cancelled=*/ 1
        IF (@StatusCode!=0)
        BEGIN
          WHILE ( @@trancount < 2 ) BEGIN TRAN
          PRINT '  ==>ERROR: Cannot set status ''NOT-developed'' for table ''cust'' in Tavrel Repository: whole batch cancelled, sorry.'
        END
      END
    END
  END
END
go

IF (@@trancount<2) AND EXISTS ( SELECT 1 FROM ..sysobjects WHERE (name='ord') AND (type='U') AND (uid=user_id()) )
BEGIN
  IF (@@trancount<2)
  BEGIN
    DROP TABLE ..ord
    IF (@@error!=0) OR (@@trancount=2)
    BEGIN
      WHILE ( @@trancount > 0 ) ROLLBACK TRAN
      PRINT '  ==>ERROR: Whole batch cancelled, sorry. [Marker #4]'
      WHILE ( @@trancount < 2 ) BEGIN TRAN
    END
  END

  /* See if the Tavrel Repository exists */
  IF (@@trancount<2) AND EXISTS ( SELECT 1 FROM master..sysdatabases WHERE (name='VUDI') )
  BEGIN
    DECLARE @IdDbe int
    SELECT @IdDbe=IdDbe FROM VUDI..Dbe WHERE (DbeNam=db_name())
    IF ( @IdDbe IS NOT NULL )
    BEGIN
      DECLARE @IdTab int
      EXECUTE VUDI..Tab_FindIdByName /*@IdDbe=*/ @IdDbe, /*@IdTab=*/ @IdTab OUTPUT, /*@TabNam=*/ 'ord', /*@TabSpeDat=*/ NULL, /*@TabDevDat=*/ NULL, /*@ErrFatal=*/ 0
      IF (@IdTab IS NOT NULL)
      BEGIN
        /* Declare table as being 'not-developed' now */
        DECLARE @StatusCode int
        EXECUTE @StatusCode = VUDI..Keys_SetStatus /*@IdKey=*/ @IdTab, /*@OpeTyp=*/ 1 /* 'DEV' */, /*@Cancelled=*/ 1
        IF (@StatusCode!=0)
        BEGIN
          WHILE ( @@trancount < 2 ) BEGIN TRAN
          PRINT '  ==>ERROR: Cannot set status ''NOT-developed'' for table ''ord'' in Tavrel Repository: whole batch cancelled, sorry.'
        END
      END
    END
  END
END
go


/* Now we declare all UDTs used by the tables going to be created below.            */
/* Those UDTs will be imported in Tavrel Repository along with tables they belong to. */
/* -------------------------------------------------------------------------------- */
IF (@@trancount<2) AND NOT EXISTS (SELECT 1 FROM systypes WHERE (name='code_type'))
BEGIN
  EXECUTE sp_addtype 'code_type', 'char(4)', 'not null'
  IF (@@error!=0) OR (@@trancount=2)
  BEGIN
    WHILE ( @@trancount > 0 ) ROLLBACK TRAN
    PRINT '  ==>ERROR: Whole batch cancelled, sorry. [Marker #5]'
    WHILE ( @@trancount < 2 ) BEGIN TRAN
  END
END
go


IF (@@trancount<2)
BEGIN
  CREATE TABLE ..cust
    (
    custid    int            not null,   /* Belongs to table's PK */
    name      varchar(30)        null 
    ) ON 'default'

  IF (@@error!=0) OR (@@trancount=2)
  BEGIN
    WHILE ( @@trancount > 0 ) ROLLBACK TRAN
    PRINT '  ==>ERROR: Whole batch cancelled, sorry. [Marker #6]'
    WHILE ( @@trancount < 2 ) BEGIN TRAN
  END
END
go


IF (@@trancount<2)
BEGIN
  /* Declare table's PK */
  EXECUTE sp_primarykey cust, custid
  IF (@@error!=0) OR (@@trancount=2)
  BEGIN
    WHILE ( @@trancount > 0 ) ROLLBACK TRAN
    PRINT '  ==>ERROR: Whole batch cancelled, sorry. [Marker #7]'
    WHILE ( @@trancount < 2 ) BEGIN TRAN
  END

  /* See if the Tavrel Repository exists */
  IF (@@trancount<2) AND EXISTS ( SELECT 1 FROM master..sysdatabases WHERE (name='VUDI') )
  BEGIN
    DECLARE @IdDbe int
    SELECT @IdDbe=IdDbe FROM VUDI..Dbe WHERE (DbeNam=db_name())
    IF ( @IdDbe IS NOT NULL )
    BEGIN
      /* Import table and UDTs into Tavrel Repository now they have been created, and remove obsolete information */
      DECLARE @TabImpCode int
      EXECUTE @TabImpCode = sp_a_Tab_Import /*@TabNam=*/ 'cust', /*@KeepLock=*/ 1 /* keep the lock */
      IF (@TabImpCode!=0)
      BEGIN
        WHILE ( @@trancount < 2 ) BEGIN TRAN
        PRINT '  ==>ERROR: Cannot import table ''cust'' into Tavrel Repository: whole batch cancelled, sorry.'
      END
      ELSE
      BEGIN
        DECLARE @IdTab int
        EXECUTE VUDI..Tab_FindIdByName /*@IdDbe=*/ @IdDbe, /*@IdTab=*/ @IdTab OUTPUT, /*@TabNam=*/ 'cust', /*@TabSpeDat=*/ NULL, /*@TabDevDat=*/ NULL, /*@ErrFatal=*/ 0
        IF ( @IdTab IS NOT NULL )
        BEGIN
          /* Declare table as being 'developed' now */
          DECLARE @StatusCode int
          EXECUTE @StatusCode = VUDI..Keys_SetStatus /*@IdKey=*/ @IdTab, /*@OpeTyp=*/ 1 /* 'DEV' */, /*@Cancelled=*/ 0
          IF (@StatusCode!=0)
          BEGIN
            WHILE ( @@trancount < 2 ) BEGIN TRAN
            PRINT '  ==>ERROR: Cannot set status ''developed'' for table ''cust'' in Tavrel Repository: whole batch cancelled, sorry.'
          END
        END
      END
    END
  END
END
go


IF (@@trancount<2)
BEGIN
  CREATE TABLE ..ord
    (
    ordno     int          not null,   /* Belongs to table's PK */
    custid    int          not null,
    code      code_type    not null 
    ) ON 'default'

  IF (@@error!=0) OR (@@trancount=2)
  BEGIN
    WHILE ( @@trancount > 0 ) ROLLBACK TRAN
    PRINT '  ==>ERROR: Whole batch cancelled, sorry. [Marker #8]'
    WHILE ( @@trancount < 2 ) BEGIN TRAN
  END
END
go


IF (@@trancount<2)
BEGIN
  /* Declare table's PK */
  EXECUTE sp_primarykey ord, ordno
  IF (@@error!=0) OR (@@trancount=2)
  BEGIN
    WHILE ( @@trancount > 0 ) ROLLBACK TRAN
    PRINT '  ==>ERROR: Whole batch cancelled, sorry. [Marker #9]'
    WHILE ( @@trancount < 2 ) BEGIN TRAN
  END

  /* See if the Tavrel Repository exists */
  IF (@@trancount<2) AND EXISTS ( SELECT 1 FROM master..sysdatabases WHERE (name='VUDI') )
  BEGIN
    DECLARE @IdDbe int
    SELECT @IdDbe=IdDbe FROM VUDI..Dbe WHERE (DbeNam=db_name())
    IF ( @IdDbe IS NOT NULL )
    BEGIN
      /* Import table and UDTs into Tavrel Repository now they have been created, and remove obsolete information */
      DECLARE @TabImpCode int
      EXECUTE @TabImpCode = sp_a_Tab_Import /*@TabNam=*/ 'ord', /*@KeepLock=*/ 1 /* keep the lock */
      IF (@TabImpCode!=0)
      BEGIN
        WHILE ( @@trancount < 2 ) BEGIN TRAN
        PRINT '  ==>ERROR: Cannot import table ''ord'' into Tavrel Repository: whole batch cancelled, sorry.'
      END
      ELSE
      BEGIN
        DECLARE @IdTab int
        EXECUTE VUDI..Tab_FindIdByName /*@IdDbe=*/ @IdDbe, /*@IdTab=*/ @IdTab OUTPUT, /*@TabNam=*/ 'ord', /*@TabSpeDat=*/ NULL, /*@TabDevDat=*/ NULL, /*@ErrFatal=*/ 0
        IF ( @IdTab IS NOT NULL )
        BEGIN
          /* Declare table as being 'developed' now */
          DECLARE @StatusCode int
          EXECUTE @StatusCode = VUDI..Keys_SetStatus /*@IdKey=*/ @IdTab, /*@OpeTyp=*/ 1 /* 'DEV' */, /*@Cancelled=*/ 0
          IF (@StatusCode!=0)
          BEGIN
            WHILE ( @@trancount < 2 ) BEGIN TRAN
            PRINT '  ==>ERROR: Cannot set status ''developed'' for table ''ord'' in Tavrel Repository: whole batch cancelled, sorry.'
          END
        END
      END
    END
  END
END
go


/* PK/unique constraint for table 'cust' (no tied index found in Tavrel Repository) */
IF (@@trancount<2)
BEGIN
  IF (@@trancount<2)
  BEGIN
    /* We generate a PK constraint because no key column allow NULL values */
    ALTER TABLE ..cust ADD CONSTRAINT PK_cust PRIMARY KEY NONCLUSTERED
      ( 
      custid
      ) ON 'default'

    IF (@@error!=0) OR (@@trancount=2)
    BEGIN
      WHILE ( @@trancount > 0 ) ROLLBACK TRAN
      PRINT '  ==>ERROR: Whole batch cancelled, sorry. [Marker #10]'
      WHILE ( @@trancount < 2 ) BEGIN TRAN
    END
  END

  IF (@@trancount<2) AND EXISTS ( SELECT 1 FROM ..sysobjects WHERE (name='cust') AND (type='U') AND (uid=user_id()) )
  BEGIN
    /* Import indexes, PK, Unique constraints into Tavrel Repository, and remove obsolete information */
    IF EXISTS ( SELECT 1 FROM master..sysdatabases WHERE (name='VUDI') )
    BEGIN
      IF EXISTS ( SELECT 1 FROM VUDI..Dbe WHERE (DbeNam=db_name()) )
      BEGIN
        DECLARE @ImpIdxCode int
        EXECUTE @ImpIdxCode = sp_a_AllTabIndex_Import /*@TabNam=*/ 'cust' /* we assume we're having the lock */
        IF (@ImpIdxCode!=0)
        BEGIN
          WHILE ( @@trancount < 2 ) BEGIN TRAN
          PRINT '  ==>ERROR: Cannot update indexes + PK/Unique constraint for table ''cust'' in Tavrel Repository: whole batch cancelled, sorry.'
        END
      END
    END
  END
END
go


/* Indexes + PK/Unique constraint for table 'ord' */
IF (@@trancount<2)
BEGIN
  IF (@@trancount<2)
  BEGIN
    CREATE NONCLUSTERED INDEX ord_custid ON ..ord
      ( 
      custid
      ) ON 'default'

    IF (@@error!=0) OR (@@trancount=2)
    BEGIN
      WHILE ( @@trancount > 0 ) ROLLBACK TRAN
      PRINT '  ==>ERROR: Whole batch cancelled, sorry. [Marker #11]'
      WHILE ( @@trancount < 2 ) BEGIN TRAN
    END
  END

  IF (@@trancount<2)
  BEGIN
    /* We generate a PK constraint because no key column allow NULL values */
    ALTER TABLE ..ord ADD CONSTRAINT PK_ord PRIMARY KEY NONCLUSTERED
      ( 
      ordno
      ) ON 'default'

    IF (@@error!=0) OR (@@trancount=2)
    BEGIN
      WHILE ( @@trancount > 0 ) ROLLBACK TRAN
      PRINT '  ==>ERROR: Whole batch cancelled, sorry. [Marker #12]'
      WHILE ( @@trancount < 2 ) BEGIN TRAN
    END
  END

  IF (@@trancount<2) AND EXISTS ( SELECT 1 FROM ..sysobjects WHERE (name='ord') AND (type='U') AND (uid=user_id()) )
  BEGIN
    /* Import indexes, PK, Unique constraints into Tavrel Repository, and remove obsolete information */
    IF EXISTS ( SELECT 1 FROM master..sysdatabases WHERE (name='VUDI') )
    BEGIN
      IF EXISTS ( SELECT 1 FROM VUDI..Dbe WHERE (DbeNam=db_name()) )
      BEGIN
        DECLARE @ImpIdxCode int
        EXECUTE @ImpIdxCode = sp_a_AllTabIndex_Import /*@TabNam=*/ 'ord' /* we assume we're having the lock */
        IF (@ImpIdxCode!=0)
        BEGIN
          WHILE ( @@trancount < 2 ) BEGIN TRAN
          PRINT '  ==>ERROR: Cannot update indexes + PK/Unique constraint for table ''ord'' in Tavrel Repository: whole batch cancelled, sorry.'
        END
      END
    END
  END
END
go


/* FK referencial constraints for table 'cust' */
IF (@@trancount<2)
BEGIN
  PRINT '  No FK referencial constraints from table ''cust'' to other tables.'
END
go


/* FK referencial constraints for table 'ord' */
IF (@@trancount<2)
BEGIN
  /* Creation of FK referencial constraints from table 'ord' to other tables */
  IF (@@trancount<2) AND EXISTS ( SELECT 1 FROM ..sysobjects WHERE (name='cust') AND (type='U') AND (uid=user_id()) )
  BEGIN
    ALTER TABLE ..ord ADD CONSTRAINT fk_ord_cust FOREIGN KEY (custid) REFERENCES ..cust(custid)
    IF (@@error!=0) OR (@@trancount=2)
    BEGIN
      WHILE ( @@trancount > 0 ) ROLLBACK TRAN
      PRINT '  ==>ERROR: Whole batch cancelled, sorry. [Marker #13]'
      WHILE ( @@trancount < 2 ) BEGIN TRAN
    END
  END
END
go


go /* No FK declaration from table 'cust' to other tables */

/* Possible FK declarations from other tables to table 'cust' */
IF (@@trancount<2)
BEGIN
  /* Skipping FK declaration between table 'ord' and table 'cust' - defined as column(s) 'custid' - because declared elsewhere in this script. */
  PRINT '  No (more) FK declaration from other tables to table ''cust''.'
END
go


go /* No FK declaration from table 'cust' to other views */

go /* No FK declaration from other views to table 'cust' */

go /* No CK declaration from table 'cust' to other tables/views */

go /* No CK declaration from other tables/views to table 'cust' */

/* FK declarations from table 'ord' to other tables */
IF (@@trancount<2)
BEGIN
  IF (@@trancount<2) AND EXISTS ( SELECT 1 FROM ..sysobjects WHERE (name='cust') AND (type='U') AND (uid=user_id()) )
  BEGIN
    EXECUTE sp_foreignkey ord,cust,custid /* Underlying PK column(s): custid */
    IF (@@error!=0) OR (@@trancount=2)
    BEGIN
      WHILE ( @@trancount > 0 ) ROLLBACK TRAN
      PRINT '  ==>ERROR: Whole batch cancelled, sorry. [Marker #14]'
      WHILE ( @@trancount < 2 ) BEGIN TRAN
    END
  END
  PRINT '  No (more) FK declaration from table ''ord'' to other tables.'
END
go


go /* No FK declaration from other tables to table 'ord' */

go /* No FK declaration from table 'ord' to other views */

go /* No FK declaration from other views to table 'ord' */

go /* No CK declaration from table 'ord' to other tables/views */

go /* No CK declaration from other tables/views to table 'ord' */

go /* No rules/defaults to be bound to columns of table ''..cust'' (according to system tables) */

go /* No rules/defaults to be bound to columns of table ''..ord'' (according to system tables) */

/* Import PK,UC,FK references into the Tavrel Repository */
IF (@@trancount<2) AND EXISTS ( SELECT 1 FROM master..sysdatabases WHERE (name='VUDI') )
BEGIN
  DECLARE @IdDbe int
  SELECT @IdDbe = IdDbe FROM VUDI..Dbe WHERE (DbeNam=db_name())
  IF ( @IdDbe IS NOT NULL )
  BEGIN
    DECLARE @IdObj      int
    DECLARE @RefImpCode int

    /* Import PK, Unique, FK constraints of table 'cust' into Tavrel Repository, and remove obsolete information */
    IF (@@trancount<2) AND EXISTS ( SELECT 1 FROM ..sysobjects WHERE (name='cust') AND (type='U') AND (uid=user_id()) )
    BEGIN
      SELECT @IdObj = IdTab FROM VUDI..Tab WHERE (IdDbe=@IdDbe) AND (TabNam='cust')
      IF ( @IdObj IS NOT NULL )
      BEGIN
        EXECUTE @RefImpCode = sp_a_Ref_Import /*@TabNam=*/ 'cust' /* we assume we're having the lock */
        IF (@RefImpCode!=0)
        BEGIN
          WHILE ( @@trancount < 2 ) BEGIN TRAN
          PRINT '  ==>ERROR: Cannot update PK, Unique, FK references in Tavrel Repository for table ''cust'': whole batch cancelled, sorry.'
        END
      END
    END

    /* Import PK, Unique, FK constraints of table 'ord' into Tavrel Repository, and remove obsolete information */
    IF (@@trancount<2) AND EXISTS ( SELECT 1 FROM ..sysobjects WHERE (name='ord') AND (type='U') AND (uid=user_id()) )
    BEGIN
      SELECT @IdObj = IdTab FROM VUDI..Tab WHERE (IdDbe=@IdDbe) AND (TabNam='ord')
      IF ( @IdObj IS NOT NULL )
      BEGIN
        EXECUTE @RefImpCode = sp_a_Ref_Import /*@TabNam=*/ 'ord' /* we assume we're having the lock */
        IF (@RefImpCode!=0)
        BEGIN
          WHILE ( @@trancount < 2 ) BEGIN TRAN
          PRINT '  ==>ERROR: Cannot update PK, Unique, FK references in Tavrel Repository for table ''ord'': whole batch cancelled, sorry.'
        END
      END
    END
  END
END
go


/* ----------------------------------------------------------------------- */
/* Now, we can put back in their place the constraints which needed to be  */
/* temporarily removed in order to be able to drop modified tables.        */
/* !! The contraints definitions were extracted from the SQL Server system */
/*    catalog instead of Tavrel Repository because user had not required     */
/*    this script touches any of the tables host of these constraints.     */
/*    For the same reason, no update in VUDI occurs in instructions below  */
/*    about the constraints going to be put back in their place.           */
/* ----------------------------------------------------------------------- */
IF (@@trancount<2) AND EXISTS ( SELECT 1 FROM ..sysobjects WHERE (name='inv') AND (type='U') AND (uid=user_id()) )
BEGIN
  ALTER TABLE ..inv ADD CONSTRAINT fk_inv_cust FOREIGN KEY (custid) REFERENCES ..cust(custid)
  IF (@@error!=0) OR (@@trancount=2)
  BEGIN
    WHILE ( @@trancount > 0 ) ROLLBACK TRAN
    PRINT '  ==>ERROR: Whole batch cancelled, sorry. [Marker #15]'
    WHILE ( @@trancount < 2 ) BEGIN TRAN
  END
END
go

IF (@@trancount=2)
BEGIN
  ROLLBACK TRAN
  PRINT '  BATCH STATUS: An error has occured - transaction rollbacked.'
END
ELSE
BEGIN
  IF (@@trancount=1)
  BEGIN
    COMMIT TRAN
    PRINT '  BATCH STATUS: No error has occured - transaction commited.'
  END
  ELSE
  BEGIN
    PRINT '  BATCH STATUS: No error has occured.'
  END
END
go

/* Unlock tables in the Tavrel Repository (performed even if an error has occured !) */
IF EXISTS ( SELECT 1 FROM master..sysdatabases WHERE (name='VUDI') )
BEGIN
  DECLARE @IdDbe int
  SELECT @IdDbe = IdDbe FROM VUDI..Dbe WHERE (DbeNam=db_name())
  IF ( @IdDbe IS NOT NULL )
  BEGIN
    DECLARE @IdObj      int
    DECLARE @UnlockCode int

    /* Unlock table 'cust' if it exists in Tavrel Repository */
    SELECT @IdObj = IdTab FROM VUDI..Tab WHERE (IdDbe=@IdDbe) AND (TabNam='cust')
    IF ( @IdObj IS NOT NULL )
    BEGIN
      EXECUTE @UnlockCode = VUDI..Keys_Unlock /*@IdKey=*/ @IdObj, /*@OpeTyp=*/ 1 /* DEV */
      IF (@UnlockCode!=0)
        PRINT '  ==>WARNING: Cannot unlock table ''cust'' in Tavrel Repository, sorry.'
    END

    /* Unlock table 'ord' if it exists in Tavrel Repository */
    SELECT @IdObj = IdTab FROM VUDI..Tab WHERE (IdDbe=@IdDbe) AND (TabNam='ord')
    IF ( @IdObj IS NOT NULL )
    BEGIN
      EXECUTE @UnlockCode = VUDI..Keys_Unlock /*@IdKey=*/ @IdObj, /*@OpeTyp=*/ 1 /* DEV */
      IF (@UnlockCode!=0)
        PRINT '  ==>WARNING: Cannot unlock table ''ord'' in Tavrel Repository, sorry.'
    END
  END
END
go


