// The string runs of the script parts: repository blocks, the
// DDL-in-transaction part and the batch status, each ended by "<<EOF>>".
#include "schemagen_module.h"

namespace schemagen {
namespace {

// Holds the T-SQL lines that Common_ApndSetOfStr copies into a script, from a first id up to the
// next "<<EOF>>". The runs at 500, 560 and 620 each leave two BEGIN blocks open, so the caller
// writes its own statements next and then closes them with the run at 520, 580 or 640. The runs at
// 540 and 600 are complete in themselves: the first may open a transaction, and the second reads
// @@trancount at the end to roll back at 2, commit at 1 or only print a status. Ids inside a run
// must follow each other without a gap.
const win::StringEntry kScriptPartStrings[] = {
    {500, "/* Lock tables in the Tavrel Repository */"},
    {501, "IF (@@trancount<2) AND EXISTS ( SELECT 1 FROM master..sysdatabases WHERE (name='VUDI') )"},
    {502, "BEGIN"},
    {503, "  DECLARE @IdDbe int"},
    {504, "  SELECT @IdDbe = IdDbe FROM VUDI..Dbe WHERE (DbeNam=db_name())"},
    {505, "  IF ( @IdDbe IS NOT NULL )"},
    {506, "  BEGIN"},
    {507, "    DECLARE @IdObj    int"},
    {508, "    DECLARE @LockCode int"},
    {509, "<<EOF>>"},
    {520, "  END"},
    {521, "END"},
    {522, "<<EOF>>"},
    {540, "/* If current database allows 'ddl in tran', we set @@trancount to '1'.                 */"},
    {541, "/* Note: We cannot open a transaction here if target Tavrel Repository has to be updated. */"},
    {542,
     "IF (@@trancount<2) AND ( ( SELECT (status & 512) FROM master..sysdatabases WHERE name = db_name() ) != "
     "0 )"},
    {543, "BEGIN"},
    {544, "  BEGIN TRAN"},
    {545, "  PRINT '  Current database had the flag ''DDL in tran'' set: we take it in account.'"},
    {546, "END"},
    {547, "<<EOF>>"},
    {560, "/* Unlock tables in the Tavrel Repository (performed even if an error has occured !) */"},
    {561, "IF EXISTS ( SELECT 1 FROM master..sysdatabases WHERE (name='VUDI') )"},
    {562, "BEGIN"},
    {563, "  DECLARE @IdDbe int"},
    {564, "  SELECT @IdDbe = IdDbe FROM VUDI..Dbe WHERE (DbeNam=db_name())"},
    {565, "  IF ( @IdDbe IS NOT NULL )"},
    {566, "  BEGIN"},
    {567, "    DECLARE @IdObj      int"},
    {568, "    DECLARE @UnlockCode int"},
    {569, "<<EOF>>"},
    {580, "  END"},
    {581, "END"},
    {582, "<<EOF>>"},
    {600, "IF (@@trancount=2)"},
    {601, "BEGIN"},
    {602, "  ROLLBACK TRAN"},
    {603, "  PRINT '  BATCH STATUS: An error has occured - transaction rollbacked.'"},
    {604, "END"},
    {605, "ELSE"},
    {606, "BEGIN"},
    {607, "  IF (@@trancount=1)"},
    {608, "  BEGIN"},
    {609, "    COMMIT TRAN"},
    {610, "    PRINT '  BATCH STATUS: No error has occured - transaction commited.'"},
    {611, "  END"},
    {612, "  ELSE"},
    {613, "  BEGIN"},
    {614, "    PRINT '  BATCH STATUS: No error has occured.'"},
    {615, "  END"},
    {616, "END"},
    {617, "<<EOF>>"},
    {620, "/* Import PK,UC,FK references into the Tavrel Repository */"},
    {621, "IF (@@trancount<2) AND EXISTS ( SELECT 1 FROM master..sysdatabases WHERE (name='VUDI') )"},
    {622, "BEGIN"},
    {623, "  DECLARE @IdDbe int"},
    {624, "  SELECT @IdDbe = IdDbe FROM VUDI..Dbe WHERE (DbeNam=db_name())"},
    {625, "  IF ( @IdDbe IS NOT NULL )"},
    {626, "  BEGIN"},
    {627, "    DECLARE @IdObj      int"},
    {628, "    DECLARE @RefImpCode int"},
    {629, "<<EOF>>"},
    {640, "  END"},
    {641, "END"},
    {642, "<<EOF>>"},
};

// Registers the runs at library load under the handle of Module(), beside the messages, so an id
// used here must not be used by another part of the table. The array is passed without a count, so
// a line added to a run needs no change in this function.
__attribute__((constructor)) void RegisterScriptPartStrings() {
  win::RegisterStrings(Module(), kScriptPartStrings);
}

}  // namespace
}  // namespace schemagen
