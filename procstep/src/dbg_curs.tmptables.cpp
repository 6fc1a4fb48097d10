// The #tables of the debugged code: each object keeps those it creates as
// symbols, and a caller's #table of a name a called object creates is moved
// aside under an alias before the creating step and brought back when the
// called object drops its own.
#include "dbg_curs.h"

#include <parsecore/labels.h>
#include <sqlshim/sqlshim.h>

#include <cstring>
#include <string>

#include "dbg_code.h"
#include "dbg_copies.h"
#include "dbg_main.h"
#include "dbg_misc.h"
#include "dbg_symb.h"
#include "dbg_tmptables.h"
#include "dbg_tree.h"
#include "dbg_writer.h"
#include "procstep_module.h"

PROCSTEP_SOURCE_FILE();

namespace procstep {

namespace {

namespace label = parsecore::label;

constexpr size_t kNameListSize = 1240;
constexpr size_t kPieceLimit = 123;
constexpr size_t kNameLimit = 30;
constexpr size_t kCopyTextSize = 65536;
constexpr const char* kNoDatabase = "<no-db-name>";
constexpr uint32_t kCreateLabels[] = {label::kCreateTable49,
                                      label::kCreateTableSybase,
                                      label::kCreateTableSybase11,
                                      label::kCreateTableMicrosoft,
                                      label::kInto,
                                      TSQL_LABEL_END};
constexpr uint32_t kDropLabels[] = {label::kDropTable, TSQL_LABEL_END};

// One byte beyond the list's capacity, so that a list that does not fit
// is seen.
char nameList[kNameListSize + 1];
char createText[kCopyTextSize];
char insertText[kCopyTextSize];

// Whether the table moves aside (from the #table to its alias, into the
// before code) or comes back (from the alias, into the finish code).
enum class Move { kSave, kReturn };

bool AppendCode(sQVDBG* record, Move move, const char* text) {
  return QVdbg_AddEncapsulatingCode(record, move == Move::kSave ? text : nullptr, nullptr,
                                    move == Move::kReturn ? text : nullptr) == 1;
}

// The move written by the table copies: the copy, then the drop of the
// source. Nothing is dropped when the copy could not be built.
bool CopyTable(sQVDBG* record, Move move, const char* source, const char* target, int32_t* timestampColumn) {
  const bool save = move == Move::kSave;
  const TableCopy copy{1,          save ? 1 : 0,      save ? 0 : 1, timestampColumn,
                       createText, sizeof createText, insertText,   sizeof insertText};
  if (QVdbg_BuildTableCopyInstrs(record->DbProc, record->TSqlVersion, copy, nullptr, source, nullptr,
                                 target) != 1)
    return false;
  const std::string text = std::string(createText) + insertText + "DROP TABLE " + source + "\r\ngo\r\n";
  return AppendCode(record, move, text.c_str());
}

// Runs the work with tempdb current, then makes the connection's database
// current again: false when a switch or the work failed.
template <typename Work>
bool InTempdb(sQVDBG* record, Work work) {
  DBPROCESS* connection = record->DbProc;
  char current[31];
  if (!CopyCurrentDatabase(connection, current) || !*current)
    snprintf(current, sizeof current, "%s", kNoDatabase);
  bool succeeded = true;
  if (dbchgcurrent(connection, "tempdb", 0) != 1) {
    PROCSTEP_RECORD(kMsgNoAccessRights);
    succeeded = false;
  }
  if (!work()) succeeded = false;
  if (dbchgcurrent(connection, current, 0) != 1) {
    PROCSTEP_RECORD(kMsgSwitchBackFailed);
    succeeded = false;
  }
  return succeeded;
}

// Appends the reverse-engineering library's text, through the record's
// case map, when it gave one; else records the library's failure.
bool AppendReversed(sQVDBG* record, Move move, int32_t result, char* text) {
  if (result != 0 || !text) {
    PROCSTEP_RECORD(ReverseTableMessage(result == 0 ? -5 : result));
    return false;
  }
  if (record->CaseMap) QVdbg_ApplyMapToTSqlText(text, record->TSqlVersion, record->CaseMap);
  return AppendCode(record, move, text);
}

// The move written by the reverse-engineering library, in tempdb.
bool ReverseTable(sQVDBG* record, Move move, const char* source, const char* target,
                  int32_t* timestampColumn) {
  FAULTLOG_MARK_FUNCTION("ReverseTable()");
  const bool save = move == Move::kSave;
  FAULTLOG_RETURN(InTempdb(record, [&] {
    const TableCopy copy{1, save ? 1 : 0, save ? 0 : 1,     timestampColumn, nullptr,
                         0, insertText,   sizeof insertText};
    if (QVdbg_BuildTableCopyInstrs(record->DbProc, record->TSqlVersion, copy, nullptr, source, nullptr,
                                   target) != 1)
      return false;
    char* text = nullptr;
    const int32_t result =
        Retrofit().ReverseTable(record->DbProc, record->TSqlVersion, source, target, save ? 1 : 0,
                                save ? 0 : 1, *timestampColumn, insertText, &text);
    return AppendReversed(record, move, result, text);
  }));
}

bool MoveTable(sQVDBG* record, Move move, const char* source, const char* target, int32_t* timestampColumn) {
  DBP_CLEANUP(record->DbProc);
  const bool moved = Retrofit().IsVersionSupported(record->TSqlVersion)
                         ? ReverseTable(record, move, source, target, timestampColumn)
                         : CopyTable(record, move, source, target, timestampColumn);
  DBP_CLEANUP(record->DbProc);
  return moved;
}

// The alias of the caller's #table of the name, or null.
const char* CallersAlias(sQVDBG* record, const char* name) {
  const char* alias = QVdbg_GetSymbolAlias(record, name);
  return alias == QVdbg_HPSTR_ERROR() ? nullptr : alias;
}

bool CreateTable(sQVDBG* record, const char* name) {
  FAULTLOG_MARK_FUNCTION("CreateTable()");
  if (QVdbg_SymbolExists(record, name, SCOPE_OBJECT)) {
    const std::string line = std::string("Attempt to create an already existing #table: '") + name +
                             "' (debugger will however send this instruction to SQL Server).\r\n";
    if (!SendRemark(RemarkPrefix::kCodeError, {line.c_str()})) PROCSTEP_RECORD(kMsgTableExists);
    FAULTLOG_RETURN(true);
  }
  bool succeeded = true;
  if (QVdbg_SymbolExists(record, name, SCOPE_PARENT) && !CallersAlias(record, name)) {
    const char* generated = QVdbg_GenerateTmpTableAlias(record);
    const std::string alias = generated ? generated : "";
    int32_t* timestampColumn = QVdbg_GetTimestampColNoAddr(record, name);
    succeeded = !alias.empty() && timestampColumn && QVdbg_SetSymbolAlias(record, name, alias.c_str()) == 1 &&
                MoveTable(record, Move::kSave, name, alias.c_str(), timestampColumn);
  }
  if (QVdbg_SymbolManage(record->SymbolTable, SYMB_MNG_INSERT | SYMB_MNG_FREE | SYMB_MNG_ALLOC, name,
                         SYMB_TMP_TABLE, nullptr) != 1)
    succeeded = false;
  FAULTLOG_RETURN(succeeded);
}

bool DropTable(sQVDBG* record, const char* name) {
  FAULTLOG_MARK_FUNCTION("DropTable()");
  if (!QVdbg_SymbolExists(record, name, SCOPE_OBJECT)) {
    const std::string line = std::string("Attempt to drop an non-existent #table: '") + name +
                             "' (debugger will however send this instruction to SQL Server).\r\n";
    if (!SendRemark(RemarkPrefix::kCodeError, {line.c_str()})) PROCSTEP_RECORD(kMsgTableMissing);
    FAULTLOG_RETURN(true);
  }
  bool succeeded =
      QVdbg_SymbolManage(record->SymbolTable, SYMB_MNG_DELETE | SYMB_MNG_FREE, name, 0, nullptr) == 1;
  if (QVdbg_SymbolExists(record, name, SCOPE_PARENT)) {
    const char* found = CallersAlias(record, name);
    if (found && *found) {
      const std::string alias = found;
      int32_t* timestampColumn = QVdbg_GetTimestampColNoAddr(record, name);
      // The return comes in the restore mode, so that a saved timestamp
      // column is declared timestamp again.
      if (!timestampColumn || !MoveTable(record, Move::kReturn, alias.c_str(), name, timestampColumn))
        succeeded = false;
      if (QVdbg_SetSymbolAlias(record, name, nullptr) != 1) succeeded = false;
    }
  }
  FAULTLOG_RETURN(succeeded);
}

// The #table name of one piece of a name list: the part after the last
// "." of at most 123 characters, cut at 30; empty when it is no #table the
// dialect handles.
std::string TableOfPiece(const std::string& piece, int32_t tsqlVersion) {
  const std::string kept = piece.substr(0, kPieceLimit);
  const size_t dot = kept.rfind('.');
  std::string name = (dot == std::string::npos ? kept : kept.substr(dot + 1)).substr(0, kNameLimit);
  if (name.empty() || name[0] != '#') return "";
  if ((tsqlVersion == 3 || tsqlVersion == 5) && name.rfind("##", 0) == 0) return "";
  return name;
}

int32_t RunDriver(sQVDBG* record, TSQL_ELT* node, const uint32_t* labels) {
  return RunStatementDriver("QVdbg_TableCreateOrDrop_Callback", labels, record, node);
}

// The text that drops the #table at the object's end, from the reverse-
// engineering library in tempdb.
bool ReverseDrop(sQVDBG* record, const char* table) {
  FAULTLOG_MARK_FUNCTION("ReverseDrop()");
  FAULTLOG_RETURN(InTempdb(record, [&] {
    char* text = nullptr;
    const int32_t result = Retrofit().ReverseTable(record->DbProc, record->TSqlVersion, table, nullptr, 0, 0,
                                                   -1, nullptr, &text);
    return AppendReversed(record, Move::kReturn, result, text);
  }));
}

// Drops one #table the object still holds and brings back a caller's
// table it had pushed aside: true when every step succeeded.
bool CleanTable(sQVDBG* record, const char* table) {
  FAULTLOG_MARK_FUNCTION("CleanTable()");
  const std::string name = table;  // the symbol holding the name goes first
  DBP_CLEANUP(record->DbProc);
  bool succeeded = Retrofit().IsVersionSupported(record->TSqlVersion)
                       ? ReverseDrop(record, name.c_str())
                       : AppendCode(record, Move::kReturn, ("DROP TABLE " + name + "\r\ngo\r\n").c_str());
  DBP_CLEANUP(record->DbProc);
  if (QVdbg_SymbolManage(record->SymbolTable, SYMB_MNG_DELETE | SYMB_MNG_FREE, name.c_str(), 0, nullptr) != 1)
    succeeded = false;
  if (QVdbg_SymbolExists(record, name.c_str(), SCOPE_PARENT)) {
    const char* found = CallersAlias(record, name.c_str());
    if (found && *found) {
      const std::string alias = found;
      int32_t* timestampColumn = QVdbg_GetTimestampColNoAddr(record, name.c_str());
      if (!timestampColumn || !MoveTable(record, Move::kReturn, alias.c_str(), name.c_str(), timestampColumn))
        succeeded = false;
      if (QVdbg_SetSymbolAlias(record, name.c_str(), nullptr) != 1) succeeded = false;
    }
  }
  FAULTLOG_RETURN(succeeded);
}

}  // namespace

int32_t QVdbg_BuildTablesCleanupCode(sQVDBG* record, char** text, int32_t mode) {
  FAULTLOG_MARK_FUNCTION("QVdbg_BuildTablesCleanupCode()");
  if (!record) PROCSTEP_RETURN_ERROR(kMsgNullRecord, 0);
  if (!text) PROCSTEP_RETURN_ERROR(kMsgBadArgument, 0);
  QVdbg_SelectOutputCallback(record->OutputFnVar);
  if (mode != 0 && mode != 1) FAULTLOG_RETURN(1);
  bool succeeded = true;
  int32_t entry = -1;
  for (char* name = QVdbg_EnumObjectSymbols(&entry, record, GET_1ST, SYMB_TMP_TABLE); name;
       name = QVdbg_EnumObjectSymbols(&entry, record, GET_NEXT, SYMB_TMP_TABLE))
    if (!CleanTable(record, name)) succeeded = false;
  if (QVdbg_EnumObjectSymbols(&entry, record, GET_STOP, SYMB_TMP_TABLE)) {
    PROCSTEP_RECORD(kMsgCalleeFailed);
    succeeded = false;
  }
  if (!succeeded) PROCSTEP_RETURN_ERROR(kMsgObjectCleanup, 0);
  FAULTLOG_RETURN(1);
}

int32_t QVdbg_SQL_x_TmpTablesCreate(sQVDBG* record, TSQL_ELT* node) {
  FAULTLOG_MARK_FUNCTION("QVdbg_SQL_x_TmpTablesCreate()");
  FAULTLOG_RETURN(RunDriver(record, node, kCreateLabels));
}

int32_t QVdbg_SQL_x_TmpTablesDrop(sQVDBG* record, TSQL_ELT* node) {
  FAULTLOG_MARK_FUNCTION("QVdbg_SQL_x_TmpTablesDrop()");
  FAULTLOG_RETURN(RunDriver(record, node, kDropLabels));
}

}  // namespace procstep

using namespace procstep;

extern "C" int32_t QVdbg_TableCreateOrDrop_Callback(TSQL_ELT* element, signed char code) {
  FAULTLOG_MARK_FUNCTION("QVdbg_TableCreateOrDrop_Callback()");
  if (!element) FAULTLOG_RETURN(AnswerWithoutElement(code));
  sQVDBG* record = Search().SearchRecord;
  if (!IsNode(element) || !record) PROCSTEP_RETURN_ERROR(kMsgUnexpectedLabel, -1);
  bool creation = true;
  TSQL_ELT* names = nullptr;
  switch (element->value.label) {
    case label::kCreateTable49:
    case label::kCreateTableSybase:
    case label::kCreateTableSybase11:
    case label::kCreateTableMicrosoft:
      names = SonOf(element, 2);
      break;
    case label::kDropTable:
      creation = false;
      names = SonOf(element, 2);
      break;
    case label::kInto:
      // FETCH ... INTO variables creates no table.
      if (HoldsLabel(element, label::kIntoVariables)) FAULTLOG_RETURN(1);
      names = SonOf(element, 1);
      break;
    default:
      PROCSTEP_RETURN_ERROR(kMsgUnexpectedLabel, -1);
  }
  nameList[0] = 0;
  if (!names || TreeWalkDLL_StrWriteTree(TreeWalkDLL_GetTsqlTreeId(), nameList, sizeof nameList, names) != 1)
    PROCSTEP_RETURN_ERROR(kMsgCalleeFailed, -1);
  if (strlen(nameList) >= kNameListSize) PROCSTEP_RETURN_ERROR(kMsgOverflow, -1);
  const std::string list = std::string(nameList) + ",";
  for (size_t start = 0, comma; (comma = list.find(',', start)) != std::string::npos; start = comma + 1) {
    const std::string name = TableOfPiece(list.substr(start, comma - start), record->TSqlVersion);
    if (name.empty()) continue;
    if (!(creation ? CreateTable(record, name.c_str()) : DropTable(record, name.c_str())))
      PROCSTEP_RETURN_ERROR(kMsgCalleeFailed, -1);
  }
  FAULTLOG_RETURN(1);
}
