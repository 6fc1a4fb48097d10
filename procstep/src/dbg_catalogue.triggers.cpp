// The triggers of a table: its object id, then the insert, update and
// delete triggers that the catalogue names for it, as a trigger list.
#include "dbg_catalogue.h"

#include <bigtext/bigtext.h>
#include <schemagen/schemagen.h>
#include <sqlshim/sqlshim.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "dbg_curs.h"
#include "procstep_module.h"

// Looks up a table's object id, asks sysobjects which triggers the table's row names, and writes
// one bracketed record per trigger into the caller's buffer. QVdbg_Get_TA_x_TRs_Refs checks the
// arguments, moves the connection to the requested database when that is not the current one, lets
// ReadTriggers do the reading and then moves the connection back. ReadTriggers can fail with part
// of the list already written, so the outer call empties the list and sets the id to -1 whenever
// the result is not 0.
PROCSTEP_SOURCE_FILE();

namespace procstep {

namespace {

constexpr size_t kQueryLimit = 512;
constexpr size_t kScanSize = 1024;
constexpr size_t kPairLimit = 31;
constexpr size_t kTriggerNameLimit = 255;
// The query compares a trigger with three columns of the table's row (instrig, updtrig, deltrig),
// so a table can name three different triggers at most.
constexpr int kMostTriggers = 3;

// The table-to-trigger part of the cross-reference query, with its
// placeholders; each line is sent with "\r\n".
constexpr const char* kTriggerQueryLines[] = {
    "(SELECT '<O1>/<O2>', SO<d2>.name,     (1-ABS(SIGN(SOCle.id-SOClr.instrig)))",
    "                                  + 2*(1-ABS(SIGN(SOCle.id-SOClr.updtrig)))",
    "                                  + 4*(1-ABS(SIGN(SOCle.id-SOClr.deltrig)))",
    "  FROM sysobjects SO<d1>,",
    "       sysobjects SO<d2>",
    " WHERE (SO<d2>.type <Typ<d2>>)",
    "   AND (SO<d1>.type <Typ<d1>>)",
    "   AND (SO<d1>.id = [@Id<d1>])",
    "   AND (  (SOCle.id = SOClr.deltrig)",
    "       OR (SOCle.id = SOClr.instrig)",
    "       OR (SOCle.id = SOClr.updtrig)))",
};

// The search goes on after the inserted text, so a replacement that contains its own pattern is
// not expanded again. The pattern must not be empty, or the loop would not end.
void ReplaceAll(std::string& text, const std::string& pattern, const std::string& replacement) {
  for (size_t at = text.find(pattern); at != std::string::npos;
       at = text.find(pattern, at + replacement.size()))
    text.replace(at, pattern.size(), replacement);
}

// The query for the table's id; false when it would pass its limit.
bool BuildTriggerQuery(int32_t tableId, std::string& query) {
  query.clear();
  for (const char* line : kTriggerQueryLines) query += std::string(line) + "\r\n";
  // The order matters: "<Typ<d1>>" first becomes "<TypClr>" through the "<d1>" pair and only then
  // matches the pair that gives "in('U','S')". In the same way "<O1>" passes through "<CLR>" and
  // ends as "Tab".
  const std::pair<const char*, std::string> replacements[] = {
      {"<O1>", "<CLR>"},
      {"<O2>", "<CLE>"},
      {"<d1>", "Clr"},
      {"<d2>", "Cle"},
      {"<CLR>", "Tab"},
      {"<CLE>", "Trg"},
      {"<TypClr>", "in('U','S')"},
      {"<TypCle>", "= 'TR'"},
      {"[@IdClr]", std::to_string(tableId)},
  };
  for (const auto& [pattern, replacement] : replacements) {
    ReplaceAll(query, pattern, replacement);
    if (query.size() > kQueryLimit) return false;
  }
  return true;
}

// The letters of the operations in a trigger's mask.
std::string OperationLetters(int32_t mask) {
  // A trigger that serves both insert and update has the mask 1 + 2 = 3 and gives "IU".
  std::string letters;
  if (mask & 1) letters += 'I';
  if (mask & 2) letters += 'U';
  if (mask & 4) letters += 'D';
  if (mask & 8) letters += 'S';
  return letters;
}

// Reads the id and the triggers of the table in the connection's current
// database, named `database` in the records: 0, -2 or -3.
int32_t ReadTriggers(DBPROCESS* connection, const char* database, const char* owner, const char* table,
                     char* out, int32_t* tableId) {
  FAULTLOG_MARK_FUNCTION("ReadTriggers()");
  int32_t id = -1;
  // Both forms of the query put the name inside a quoted literal, hence the call to DoubledQuotes.
  const std::string quotedTable = DoubledQuotes(table);
  const int32_t read =
      *owner ? CreateDB_ReadSingleDBINT(&id, connection, "select object_id('%s.%s')",
                                        DoubledQuotes(owner).c_str(), quotedTable.c_str())
             : CreateDB_ReadSingleDBINT(&id, connection, "select object_id('%s')", quotedTable.c_str());
  if (read != 1) FAULTLOG_RETURN(-3);
  if (id < 1) FAULTLOG_RETURN(-2);
  if (dbisdead(connection)) PROCSTEP_RETURN_ERROR(kMsgBadConnection, -3);
  *tableId = id;
  std::string query;
  if (!BuildTriggerQuery(id, query)) PROCSTEP_RETURN_ERROR(kMsgOverflow, -3);
  if (dbcmd(connection, query.c_str()) != 1 || dbsqlexec(connection) != 1)
    PROCSTEP_RETURN_ERROR(kMsgRequestFailed, -3);
  char pair[kScanSize] = {};
  char name[kScanSize] = {};
  int32_t mask = 0;
  int moreResults = 0;
  size_t used = 0;
  // The 1024 in the format must stay equal to kScanSize, the size of both buffers.
  for (int rows = 1; dbscanf(connection, &moreResults, "%s1024%s1024%d", pair, name, &mask); ++rows) {
    if (rows > kMostTriggers) PROCSTEP_RETURN_ERROR(kMsgTooManyTriggers, -3);
    _hstrrtrim(pair);
    _hstrrtrim(name);
    if (strlen(pair) > kPairLimit || strlen(name) > kTriggerNameLimit)
      PROCSTEP_RETURN_ERROR(kMsgOverflow, -3);
    if (!strchr(pair, '/')) PROCSTEP_RETURN_ERROR(kMsgCalleeFailed, -3);
    // For database pubs, trigger trgOrd and mask 5 the record is "[pubs..trgOrd/(ID)]".
    const std::string record =
        std::string("[") + database + ".." + name + "/(" + OperationLetters(mask & 15) + ")]";
    // The comparison is ">=" because the terminator copied with the record needs one byte more.
    if (used + record.size() >= kTriggerListSize) PROCSTEP_RETURN_ERROR(kMsgOverflow, -3);
    memcpy(out + used, record.c_str(), record.size() + 1);
    used += record.size();
  }
  FAULTLOG_RETURN(0);
}

}  // namespace

int32_t QVdbg_Get_TA_x_TRs_Refs(DBPROCESS* connection, const char* database, const char* owner,
                                const char* table, char* out, int32_t* tableId) {
  FAULTLOG_MARK_FUNCTION("QVdbg_Get_TA_x_TRs_Refs()");
  if (!out) PROCSTEP_RETURN_ERROR(kMsgBadArgument, -3);
  out[0] = 0;
  if (!connection || dbisdead(connection)) PROCSTEP_RETURN_ERROR(kMsgBadConnection, -3);
  if (!database || !owner || !table || !*table || !tableId) PROCSTEP_RETURN_ERROR(kMsgBadArgument, -3);
  char current[31];
  if (!CopyCurrentDatabase(connection, current) || !*current) PROCSTEP_RETURN_ERROR(kMsgClientLibrary, -3);
  const bool switching = *database && strcmp(database, current) != 0;
  // This value remains only when the switch into the requested database fails.
  int32_t result = -1;
  if (!switching || dbchgcurrent(connection, database, 0) == 1) {
    result = ReadTriggers(connection, *database ? database : current, owner, table, out, tableId);
    // ReadTriggers can return with rows still unread, so the connection is cleaned up before it is
    // asked to change database again.
    DBP_CLEANUP(connection);
    if (switching && dbchgcurrent(connection, current, 0) != 1) {
      PROCSTEP_RECORD(kMsgSwitchBackFailed);
      result = -3;
    }
  }
  if (result != 0) {
    DBP_CLEANUP(connection);
    out[0] = 0;
    *tableId = -1;
  }
  FAULTLOG_RETURN(result);
}

}  // namespace procstep
