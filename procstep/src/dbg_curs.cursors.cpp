// The cursor statements of the debugged code: DECLARE keeps a cursor as a
// symbol of the object (with its marked declaration when it refers to
// variables), OPEN re-declares a cursor with variables first, CLOSE and
// DEALLOCATE follow; statements that do not match the debugger's picture
// give code-warnings and are sent all the same.
#include <parsecore/labels.h>
#include <treewalk/treewalk.h>

#include <cstring>
#include <string>
#include <vector>

#include "dbg_code.h"
#include "dbg_cursors.h"
#include "dbg_misc.h"
#include "dbg_symb.h"
#include "dbg_tree.h"
#include "procstep_module.h"

// Follows the cursor statements of the debugged code and keeps the symbol table in step with them.
// The four QVdbg_SQL_x_ calls give the statement driver a label list and the name of one shared
// callback, which reads the cursor's name and passes it to Declare, Open, Close or Deallocate.
// Declare stores a marked copy of a declaration that uses variables, and Open later needs that
// copy to declare the cursor again with current values. The name and the declaration are built in
// two static buffers, so one statement must be finished before the next begins.
PROCSTEP_SOURCE_FILE();

namespace procstep {

namespace {

namespace label = parsecore::label;

// The lists are passed as bare pointers, so TSQL_LABEL_END is what tells where each one stops.
constexpr uint32_t kDeclareLabels[] = {label::kDeclareCursorSybase, label::kDeclareCursorMicrosoft,
                                       TSQL_LABEL_END};
constexpr uint32_t kOpenLabels[] = {label::kOpenSybase, label::kOpenMicrosoft, TSQL_LABEL_END};
constexpr uint32_t kCloseLabels[] = {label::kCloseSybase, label::kCloseMicrosoft, TSQL_LABEL_END};
constexpr uint32_t kDeallocateLabels[] = {label::kDeallocateSybase, label::kDeallocateMicrosoft,
                                          TSQL_LABEL_END};
constexpr uint32_t kWithVariables = CURS_WITH_LVAR | CURS_WITH_GVAR;
constexpr uint32_t kVariableOrParameter = SYMB_LOCVAR | SYMB_PARAM;

// The cursor name under work, one byte beyond its capacity so that a
// name that does not fit is seen.
char cursorName[kCursorNameSize + 1];
// The marked declaration while it is written, likewise.
char declaration[kDeclarationTextSize + 1];

// A version outside 2 to 5 is neither Sybase nor Microsoft: Declare then skips both duplicate
// checks, and CursorDeallocation writes the longer "DEALLOCATE CURSOR" form.
bool IsSybase(int32_t version) { return version == 2 || version == 4; }
bool IsMicrosoft(int32_t version) { return version == 3 || version == 5; }

// One code-warning: its message, first line (with the cursor's name) and
// continuation lines.
struct CodeWarning {
  // Recorded only when the remark could not be sent.
  int message;
  // This line is used as a format and must contain exactly one "%s", which takes the cursor's
  // name.
  const char* first;
  const char* second;
  // Null when the warning has just two lines.
  const char* third;
};

constexpr CodeWarning kDuplicateSybase{
    kMsgDuplicateCursorSybase,
    "The cursor '%s' can not be declared again as it already exists in current context.\r\n",
    "Debugger has ignored this duplicate declaration, but however sent this command to SQL Server...\r\n",
    nullptr};
constexpr CodeWarning kDuplicate{
    kMsgDuplicateCursor,
    "Cannot declare cursor: a cursor with the name '%s' already exists for the debugger.\r\n",
    "Debugger has ignored this duplicate declaration, but however sent this command to SQL Server,\r\n",
    "in case cursor was in fact deallocated in scope of an executed procedure...\r\n"};
constexpr CodeWarning kOpenNotFoundSybase{
    kMsgOpenNotFoundSybase,
    "The cursor '%s' can not be opened as it could not be found. It is possible that either it was not "
    "declared or it is not available in the current context.\r\n",
    "Debugger however sent this command to SQL Server...\r\n", nullptr};
constexpr CodeWarning kOpenNotFound{
    kMsgOpenNotFound, "Cannot open cursor: a cursor with the name '%s' does not exist for the debugger.\r\n",
    "Debugger however sent this command to SQL Server, in case cursor was declared in scope of an executed "
    "procedure...\r\n",
    nullptr};
// Given only for cursors that use variables, since the open state of the others is not tracked.
constexpr CodeWarning kAlreadyOpen{
    kMsgAlreadyOpen,
    "Attempt to open cursor '%s' (which DECLARE statement involves variable(s)) which is already open.\r\n",
    "Debugger however sent this command to SQL Server, but cursor is not re-declared:\r\n",
    "thus, any change of value of a variable involved in cursor's DECLARE statement will not be taken in "
    "account.\r\n"};
constexpr CodeWarning kCloseNotFoundSybase{
    kMsgCloseNotFoundSybase,
    "The cursor '%s' can not be closed as it could not be found. It is possible that either it was not "
    "declared or it is not available in the current context.\r\n",
    "Debugger however sent this command to SQL Server...\r\n", nullptr};
constexpr CodeWarning kCloseNotFound{
    kMsgCloseNotFound,
    "Cannot close cursor: a cursor with the name '%s' does not exist for the debugger.\r\n",
    "Debugger however sent this command to SQL Server, in case cursor was opened in scope of an executed "
    "procedure...\r\n",
    nullptr};
constexpr CodeWarning kNotOpenYet{
    kMsgNotOpenYet,
    "Attempt to close cursor '%s' (which DECLARE statement involves variable(s)) which is not open yet.\r\n",
    "Debugger sent this command to SQL Server.\r\n", nullptr};
constexpr CodeWarning kDeallocateNotFoundSybase{
    kMsgDeallocateNotFoundSybase,
    "The cursor '%s' can not be deallocated as it could not be found. It is possible that either it was not "
    "declared or it is not available in the current context.\r\n",
    "Debugger has ignored this deallocation, but however sent it to SQL Server...\r\n", nullptr};
constexpr CodeWarning kDeallocateNotFound{
    kMsgDeallocateNotFound,
    "Cannot deallocate cursor: A cursor with the name '%s' does not exist for the debugger.\r\n",
    "Debugger has ignored this deallocation, but however sent it to SQL Server, in case cursor comes from "
    "scope of an executed procedure...\r\n",
    nullptr};

// Gives the code-warning about the cursor, or records its message without
// an output function. It is no failure.
void Warn(const CodeWarning& warning, const char* name) {
  // The two characters of "%s" give way to the name, so the result is always two shorter than this
  // size. A format of 40 characters with the name "cur1" gets 44 and uses 42, and the resize drops
  // the rest.
  std::string first(strlen(warning.first) + strlen(name), '\0');
  first.resize(snprintf(first.data(), first.size() + 1, warning.first, name));
  // A null third line must not get into the list, hence the two separate calls.
  const bool sent =
      warning.third ? SendRemark(RemarkPrefix::kCodeWarning, {first.c_str(), warning.second, warning.third})
                    : SendRemark(RemarkPrefix::kCodeWarning, {first.c_str(), warning.second});
  if (!sent) PROCSTEP_RECORD(warning.message);
}

const CodeWarning& NotFound(int32_t version, const CodeWarning& sybase, const CodeWarning& other) {
  return IsSybase(version) ? sybase : other;
}

// A mark written into a name entry of the parse while the declaration is
// written, with the entry's first two bytes to put back.
struct Mark {
  char* name;
  // Two bytes are kept because the cursor's own mark changes the second byte as well as the first.
  char saved[2];
};

// The marks of the statement's identifiers: locals and parameters 0x01,
// @@-globals 0x02, the cursor's own name 0x03. Every kind is read before
// any entry changes: the entries are shared by every occurrence of a name.
std::vector<std::pair<char*, char>> MarksOf(sQVDBG* record, TSQL_ELT* statement, const char* cursor) {
  std::vector<std::pair<char*, char>> marks;
  // The leaves are chained beyond the statement, so the walk has to stop at the statement's last
  // leaf and not at a null link.
  TSQL_ELT* last = TreeWalkDLL_FindLastLeaf(statement);
  for (TSQL_ELT* leaf = TreeWalkDLL_Find1stLeaf(statement); leaf;
       leaf = leaf == last ? nullptr : leaf->next) {
    if (leaf->kind != TSQL_IDENT || !leaf->value.entry || !leaf->value.entry->name) continue;
    char* name = leaf->value.entry->name;
    bool known = false;
    // Entries are compared by address, so a name used twice is marked once. Otherwise "@n" would
    // be saved first as '@' and then as 0x01, and putting the bytes back in that order would leave
    // 0x01 in the entry.
    for (auto& [marked, byte] : marks) known = known || marked == name;
    if (known || !QVdbg_SymbolExists(record, name, SCOPE_ALL)) continue;
    const uint32_t kind = QVdbg_GetSymbolKind(record, name);
    // The cursor's name must already be in the symbol table with the cursor kind to get its mark,
    // which is why Declare inserts the symbol before it writes the declaration.
    if (strcmp(name, cursor) == 0 && (kind & SYMB_CURSOR))
      marks.emplace_back(name, '\x03');
    else if (name[0] == '@' && (kind & kVariableOrParameter))
      marks.emplace_back(name, '\x01');
    else if (name[0] == '@' && (kind & SYMB_GLBVAR))
      marks.emplace_back(name, '\x02');
  }
  return marks;
}

// Writes the statement with its identifiers marked into `declaration`,
// every entry put back after: false after message 16 or 23.
bool WriteMarkedDeclaration(sQVDBG* record, TSQL_ELT* statement, const char* cursor) {
  std::vector<Mark> saved;
  // MarksOf has returned its complete list before the first byte changes, so its symbol lookups
  // see the real names.
  for (auto& [name, byte] : MarksOf(record, statement, cursor)) {
    saved.push_back({name, {name[0], name[1]}});
    // "@n" becomes 0x01 followed by "n", so the variable can still be told from the rest of its
    // name.
    name[0] = byte;
    // The cursor's name is cut to the mark alone: "cur1" is written as the single byte 0x03. A
    // name of one character already ends there.
    if (byte == '\x03' && name[1]) name[1] = 0;
  }
  // Nothing may look a name up until the entries are put back.
  declaration[0] = 0;
  const int32_t written =
      TreeWalkDLL_StrWriteTree(TreeWalkDLL_GetTsqlTreeId(), declaration, sizeof declaration, statement);
  // The entries are put back before the result is looked at, so a failed write does not leave
  // marks in the parse either.
  for (const Mark& mark : saved) {
    mark.name[0] = mark.saved[0];
    mark.name[1] = mark.saved[1];
  }
  if (written != 1) {
    PROCSTEP_RECORD(kMsgCalleeFailed);
    return false;
  }
  // The buffer is one byte larger than the capacity, so a text that is too long still shows here
  // as a length of at least kDeclarationTextSize.
  if (strlen(declaration) >= kDeclarationTextSize) {
    PROCSTEP_RECORD(kMsgOverflow);
    return false;
  }
  return true;
}

// The with-variable flags the statement's variables give the cursor.
uint32_t VariableFlags(sQVDBG* record, TSQL_ELT* statement) {
  uint32_t flags = 0;
  TSQL_ELT* last = TreeWalkDLL_FindLastLeaf(statement);
  // The walk also ends once both flags are set, since further leaves could add nothing.
  for (TSQL_ELT* leaf = TreeWalkDLL_Find1stLeaf(statement); leaf && flags != kWithVariables;
       leaf = leaf == last ? nullptr : leaf->next) {
    if (leaf->kind != TSQL_IDENT || !leaf->value.entry || !leaf->value.entry->name) continue;
    const char* name = leaf->value.entry->name;
    // Names that do not start with "@" or that the debugger does not know leave the flags
    // unchanged.
    if (name[0] != '@' || !QVdbg_SymbolExists(record, name, SCOPE_ALL)) continue;
    const uint32_t kind = QVdbg_GetSymbolKind(record, name);
    if (kind & kVariableOrParameter)
      flags |= CURS_WITH_LVAR;
    else if (kind & SYMB_GLBVAR)
      flags |= CURS_WITH_GVAR;
  }
  return flags;
}

bool Declare(sQVDBG* record, TSQL_ELT* statement, TSQL_ELT* nameElement, const char* name) {
  FAULTLOG_MARK_FUNCTION("Declare()");
  const int32_t version = record->TSqlVersion;
  // Sybase versions look only in the object's own scope, so a cursor of the same name in a parent
  // is no duplicate; it gets an alias further down. Microsoft versions look in all scopes.
  if (IsSybase(version) && QVdbg_SymbolExists(record, name, SCOPE_OBJECT)) {
    Warn(kDuplicateSybase, name);
    // A duplicate counts as handled: the first symbol stays as it was and the statement goes on to
    // the server.
    FAULTLOG_RETURN(true);
  }
  if (IsMicrosoft(version) && QVdbg_SymbolExists(record, name, SCOPE_ALL)) {
    Warn(kDuplicate, name);
    FAULTLOG_RETURN(true);
  }
  // This comes first because the later steps find the cursor by its name in the symbol table.
  if (QVdbg_SymbolManage(record->SymbolTable, SYMB_MNG_INSERT | SYMB_MNG_FREE | SYMB_MNG_ALLOC, name,
                         SYMB_CURSOR, nullptr) != 1)
    FAULTLOG_RETURN(false);
  const int32_t number = QVdbg_GetInstrNoFromLeaf(record, TreeWalkDLL_Find1stLeaf(nameElement));
  if (number < 1 || QVdbg_SetSymbolDeclarationNodeNo(record, name, number) != 1) FAULTLOG_RETURN(false);
  const uint32_t flags = VariableFlags(record, statement);
  // A cursor without variables needs no stored text: its declaration means the same at every OPEN.
  // Only cursors with variables are added to CursorCount.
  if (flags) {
    if (QVdbg_AddKindToSymbol(record, name, flags) != 1) FAULTLOG_RETURN(false);
    ++record->CursorCount;
    if (!WriteMarkedDeclaration(record, statement, name) ||
        QVdbg_SetSymbolValue(record, name, declaration) != 1)
      FAULTLOG_RETURN(false);
  }
  // Both cursors would otherwise go by one name on the same connection, so the new one gets a
  // generated alias.
  if (QVdbg_SymbolExists(record, name, SCOPE_PARENT)) {
    const char* alias = QVdbg_GenerateCursorAlias(record);
    if (!alias || QVdbg_SetSymbolAlias(record, name, alias) != 1) FAULTLOG_RETURN(false);
  }
  FAULTLOG_RETURN(true);
}

// The record whose table holds the visible cursor and the cursor's kind:
// false when there is none or the kind reads 0.
bool HolderOf(sQVDBG* record, const char* name, sQVDBG** holder, uint32_t* kind) {
  *holder = QVdbg_GetDBGHostOfSymbol(record, name, SCOPE_ALL);
  *kind = *holder ? QVdbg_GetSymbolKind(*holder, name) : 0;
  // A kind of 0 is treated as a failed lookup, as a usable cursor symbol has at least one kind bit
  // set.
  return *kind != 0;
}

bool Open(sQVDBG* record, const char* name) {
  FAULTLOG_MARK_FUNCTION("Open()");
  if (!QVdbg_SymbolExists(record, name, SCOPE_ALL)) {
    Warn(NotFound(record->TSqlVersion, kOpenNotFoundSybase, kOpenNotFound), name);
    FAULTLOG_RETURN(true);
  }
  sQVDBG* holder = nullptr;
  uint32_t kind = 0;
  if (!HolderOf(record, name, &holder, &kind)) FAULTLOG_RETURN(false);
  // Without variables nothing has to be declared again, and the OPEN statement works as it stands.
  if (!(kind & kWithVariables)) FAULTLOG_RETURN(true);
  // Declaring the cursor again would first deallocate the open one, so a second OPEN only gives a
  // warning.
  if (kind & CURS_IS_OPENED) {
    Warn(kAlreadyOpen, name);
    FAULTLOG_RETURN(true);
  }
  // The flag goes to the record that holds the cursor, which may be a parent of the one being run.
  if (QVdbg_AddKindToSymbol(holder, name, CURS_IS_OPENED) != 1) FAULTLOG_RETURN(false);
  const char* alias = UsableAlias(holder, name);
  const sQVDBG* current = Library().CurrentRecord ? Library().CurrentRecord : record;
  // The server still has the cursor from its earlier declaration, so that one has to go before the
  // same name can be declared. The code then reads "DEALLOCATE cur1", "go", the declaration and
  // "go", each on its own line.
  std::string code = CursorDeallocation(current->TSqlVersion, name, alias);
  const char* redeclared = QVdbg_DeclareCursorWithVars(holder, record, name, alias);
  if (!redeclared) FAULTLOG_RETURN(false);
  code += redeclared;
  code += "\r\ngo\r\n";
  // The text joins the before code of the running record, not of the holder, because it must be
  // executed ahead of this record's OPEN.
  FAULTLOG_RETURN(QVdbg_AddEncapsulatingCode(record, code.c_str(), nullptr, nullptr) == 1);
}

bool Close(sQVDBG* record, const char* name) {
  FAULTLOG_MARK_FUNCTION("Close()");
  if (!QVdbg_SymbolExists(record, name, SCOPE_ALL)) {
    Warn(NotFound(record->TSqlVersion, kCloseNotFoundSybase, kCloseNotFound), name);
    FAULTLOG_RETURN(true);
  }
  sQVDBG* holder = nullptr;
  uint32_t kind = 0;
  if (!HolderOf(record, name, &holder, &kind)) FAULTLOG_RETURN(false);
  // The open flag is kept only for cursors with variables, so there is nothing to clear for the
  // others.
  if (!(kind & kWithVariables)) FAULTLOG_RETURN(true);
  if (!(kind & CURS_IS_OPENED)) {
    Warn(kNotOpenYet, name);
    FAULTLOG_RETURN(true);
  }
  // With the flag gone, the next OPEN declares the cursor again and picks up the values its
  // variables have by then.
  FAULTLOG_RETURN(QVdbg_SubKindFromSymbol(holder, name, CURS_IS_OPENED) == 1);
}

bool Deallocate(sQVDBG* record, const char* name) {
  FAULTLOG_MARK_FUNCTION("Deallocate()");
  if (!QVdbg_SymbolExists(record, name, SCOPE_ALL)) {
    Warn(NotFound(record->TSqlVersion, kDeallocateNotFoundSybase, kDeallocateNotFound), name);
    FAULTLOG_RETURN(true);
  }
  if (QVdbg_GetSymbolKind(record, name) & kWithVariables) --record->CursorCount;
  // The visible cursor may belong to a parent, so the symbol is deleted from the table that really
  // holds it.
  tbl_symb* table = QVdbg_GetTableHostOfSymbol(record, name, SCOPE_ALL);
  FAULTLOG_RETURN(table && QVdbg_SymbolManage(table, SYMB_MNG_DELETE | SYMB_MNG_FREE, name, 0, nullptr) == 1);
}

// All four statement kinds share one callback, which tells them apart by the label of the element
// it is given.
int32_t RunDriver(sQVDBG* record, TSQL_ELT* node, const uint32_t* labels) {
  return RunStatementDriver("QVdbg_HandleCursors_Callback", labels, record, node);
}

// Reads the statement's cursor name into `cursorName`: false after message
// 16, or 23 when it does not fit.
bool ReadCursorName(TSQL_ELT* statement, TSQL_ELT** nameElement) {
  const int32_t tree = TreeWalkDLL_GetTsqlTreeId();
  *nameElement = TreeWalkDLL_Find1stMatchingElt(tree, 1, label::kAliasedName, 0, nullptr, statement);
  cursorName[0] = 0;
  // A missing name element, a failed write and an empty name all end in the same message.
  if (!*nameElement || TreeWalkDLL_StrWriteTree(tree, cursorName, sizeof cursorName, *nameElement) != 1 ||
      !cursorName[0]) {
    PROCSTEP_RECORD(kMsgCalleeFailed);
    return false;
  }
  // The spare byte of the buffer makes a name that is too long visible here. The name is emptied
  // so that no cut-off name stays behind.
  if (strlen(cursorName) >= kCursorNameSize) {
    cursorName[0] = 0;
    PROCSTEP_RECORD(kMsgOverflow);
    return false;
  }
  return true;
}

}  // namespace

// Version 3 with the name cur1 and no alias gives "DEALLOCATE cur1", and version 4 gives
// "DEALLOCATE CURSOR cur1"; an alias takes the name's place. The closing "go" makes it a batch of
// its own, so other code can follow directly.
std::string CursorDeallocation(int32_t tsqlVersion, const char* name, const char* alias) {
  return std::string(IsMicrosoft(tsqlVersion) ? "DEALLOCATE " : "DEALLOCATE CURSOR ") +
         (alias ? alias : name) + "\r\ngo\r\n";
}

// Gives null for a missing or empty alias and for the error value, which is recognised by its
// address and not by its text. Callers can then fall back on the cursor's own name.
const char* UsableAlias(sQVDBG* holder, const char* name) {
  const char* alias = QVdbg_GetSymbolAlias(holder, name);
  return alias && *alias && alias != QVdbg_HPSTR_ERROR() ? alias : nullptr;
}

int32_t QVdbg_SQL_x_CursorsDeclare(sQVDBG* record, TSQL_ELT* node) {
  FAULTLOG_MARK_FUNCTION("QVdbg_SQL_x_CursorsDeclare()");
  FAULTLOG_RETURN(RunDriver(record, node, kDeclareLabels));
}

int32_t QVdbg_SQL_x_CursorsOpen(sQVDBG* record, TSQL_ELT* node) {
  FAULTLOG_MARK_FUNCTION("QVdbg_SQL_x_CursorsOpen()");
  FAULTLOG_RETURN(RunDriver(record, node, kOpenLabels));
}

int32_t QVdbg_SQL_x_CursorsClose(sQVDBG* record, TSQL_ELT* node) {
  FAULTLOG_MARK_FUNCTION("QVdbg_SQL_x_CursorsClose()");
  FAULTLOG_RETURN(RunDriver(record, node, kCloseLabels));
}

int32_t QVdbg_SQL_x_CursorsDeallocate(sQVDBG* record, TSQL_ELT* node) {
  FAULTLOG_MARK_FUNCTION("QVdbg_SQL_x_CursorsDeallocate()");
  FAULTLOG_RETURN(RunDriver(record, node, kDeallocateLabels));
}

}  // namespace procstep

using namespace procstep;

// The driver is given this function's name as a string, so renaming it means changing RunDriver
// too.
extern "C" int32_t QVdbg_HandleCursors_Callback(TSQL_ELT* element, signed char code) {
  FAULTLOG_MARK_FUNCTION("QVdbg_HandleCursors_Callback()");
  // A call without an element concerns no statement and is answered from the code alone.
  if (!element) FAULTLOG_RETURN(AnswerWithoutElement(code));
  sQVDBG* record = Search().SearchRecord;
  // Stays null for a declaration, which needs the element and its name node as well and is
  // therefore called separately.
  bool (*handle)(sQVDBG*, const char*) = nullptr;
  bool declaring = false;
  // An element that is not a node has no label to read; it counts as 0 and ends in the default
  // branch.
  switch (IsNode(element) ? element->value.label : 0) {
    case label::kDeclareCursorSybase:
    case label::kDeclareCursorMicrosoft:
      declaring = true;
      break;
    case label::kOpenSybase:
    case label::kOpenMicrosoft:
      handle = &Open;
      break;
    case label::kCloseSybase:
    case label::kCloseMicrosoft:
      handle = &Close;
      break;
    case label::kDeallocateSybase:
    case label::kDeallocateMicrosoft:
      handle = &Deallocate;
      break;
    default:
      PROCSTEP_RETURN_ERROR(kMsgUnexpectedLabel, -1);
  }
  if (!record) PROCSTEP_RETURN_ERROR(kMsgUnexpectedLabel, -1);
  TSQL_ELT* nameElement = nullptr;
  if (!ReadCursorName(element, &nameElement)) FAULTLOG_RETURN(-1);
  // This check comes before any handler, so a cursor with such a name never gets a symbol, and its
  // OPEN, CLOSE and DEALLOCATE are refused in the same way.
  if (cursorName[0] == '#') {
    const std::string line = std::string("This version of the debugger cannot handle cursor '") + cursorName +
                             "' because its name starts with a pound (#) symbol, sorry.\r\n";
    if (!SendRemark(RemarkPrefix::kCodeError, {line.c_str()})) PROCSTEP_RECORD(kMsgPoundCursor);
    FAULTLOG_RETURN(-1);
  }
  const bool handled =
      declaring ? Declare(record, element, nameElement, cursorName) : handle(record, cursorName);
  // Handlers return true after a mere code-warning, so -1 is left for real failures.
  if (!handled) PROCSTEP_RETURN_ERROR(kMsgCalleeFailed, -1);
  FAULTLOG_RETURN(1);
}
