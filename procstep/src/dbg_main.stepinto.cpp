// What may be stepped into at a step point: the trigger an INSERT, UPDATE
// or DELETE fires on its table, with the server's rules for firing, or the
// procedure an EXECUTE calls, with the rules that put it out of reach.
#include <bigtext/bigtext.h>
#include <parsecore/labels.h>
#include <strings.h>

#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

#include "dbg_catalogue.h"
#include "dbg_misc.h"
#include "dbg_stepinto.h"
#include "dbg_symb.h"
#include "dbg_tree.h"
#include "procstep_module.h"

// Decides whether the host may step into a trigger or a procedure from the statement about to run,
// and leaves the answer in the sQVDBG record. QVdbg_AnalyseStepInto picks the path from the
// statement's signature: AnalyseTrigger for a modification, AnalyseExecute for a call. Both find
// an element in the syntax tree, write it out through the shared work text, split it into
// NameParts and clear the allowed flag when a rule refuses. A refusal is still a successful
// analysis and gives 1; 0 reports a failure. The caller must reset the step-into fields first,
// since early exits leave them as they are.
PROCSTEP_SOURCE_FILE();

namespace procstep {

namespace {

namespace label = parsecore::label;

constexpr int32_t kSearchKind = 1;
// Room for 30 characters and the terminating zero: ChooseTrigger accepts a part of 30 characters
// and stops with kMsgOverflow at 31.
constexpr size_t kPartSize = 31;
// Longest run of operation letters accepted from a trigger-list entry. The copy into TriggerOps
// rests on this check, as memcpy has no bound of its own.
constexpr size_t kLettersLimit = 8;
constexpr const char* kLineIndent = "                    ";

// The table element of a statement: its label and the son holding the table.
struct TableForm {
  uint32_t label;
  // Counted from 0, as SonOf takes it. It differs between forms, 2 for kDeleteFrom but 1 for
  // kDelete, so a label and its number must be changed together.
  int32_t tableSon;
};
// TableOf tries the labels in this order and takes the first one present. A form without a row
// here makes the analysis fail with kMsgCalleeFailed, instead of merely refusing the step into.
constexpr TableForm kInsertForms[] = {
    {label::kInsertValues, 1},      {label::kInsertSelect, 1},     {label::kInsertIntoOther, 1},
    {label::kInsertIntoValues, 2},  {label::kInsertIntoSelect, 2}, {label::kInsertOther, 2},
    {label::kInsertIntoDefault, 2}, {label::kInsertDefault, 1},    {label::kInsertExec, 1},
    {label::kInsertIntoExec, 2},
};
constexpr TableForm kDeleteForms[] = {{label::kDeleteFrom, 2}, {label::kDelete, 1}};
constexpr TableForm kUpdateForms[] = {{label::kUpdate, 1}};

// One modifying statement: its operation word and letter and its forms.
struct Operation {
  const char* word;
  // Looked for with strchr in trigger letters such as "IU", so the case must match.
  char letter;
  const TableForm* forms;
  size_t formCount;
};
constexpr Operation kInsert{"insert", 'I', kInsertForms, std::size(kInsertForms)};
constexpr Operation kDelete{"delete", 'D', kDeleteForms, std::size(kDeleteForms)};
constexpr Operation kUpdate{"update", 'U', kUpdateForms, std::size(kUpdateForms)};

// The parts of a qualified name.
struct NameParts {
  // The parts start empty because AnalyseTrigger reads `object` even after a failed Crack.
  char server[kPartSize] = {};
  char database[kPartSize] = {};
  char owner[kPartSize] = {};
  char object[kPartSize] = {};
  int32_t hasServer = 0, hasDatabase = 0, hasOwner = 0;
  bool Crack(const char* name) {
    return QVdbg_CrackQualifiedName(name, server, database, owner, object, &hasServer, &hasDatabase,
                                    &hasOwner) == 1;
  }
  // An empty server part means the local server. The comparison ignores case, so "SRV1" and "srv1"
  // are the same server.
  bool OnOtherServer(const sQVDBG* record) const {
    return *server && strcasecmp(server, record->ServerName) != 0;
  }
};

TSQL_ELT* FindUnder(TSQL_ELT* node, uint32_t wanted) {
  return TreeWalkDLL_Find1stMatchingElt(TreeWalkDLL_GetTsqlTreeId(), kSearchKind, wanted, 0, nullptr, node);
}

// The first element under the node of the labels, tried in turn.
TSQL_ELT* FindFirstOf(TSQL_ELT* node, std::initializer_list<uint32_t> labels) {
  // The order of the labels decides, not that of the tree: an element of the first label wins even
  // when one of a later label stands earlier in the statement.
  for (uint32_t wanted : labels)
    if (TSQL_ELT* found = FindUnder(node, wanted)) return found;
  return nullptr;
}

// Writes the element into `text`: false after message 16 or 23.
bool WriteElement(TSQL_ELT* element, std::string& text) {
  if (!WriteToWorkText(element)) return false;
  // The work text is a buffer shared with other code, so its content is copied out before it is
  // emptied for the next writer.
  text = WorkText();
  WorkText()[0] = 0;
  return true;
}

// "name" or "owner.name" into a destination of `size` bytes.
void JoinOwner(char* destination, size_t size, const char* owner, const char* name) {
  // Owner "dbo" and name "orders" give "dbo.orders". snprintf cuts a result that does not fit
  // instead of writing past `size`.
  if (*owner)
    snprintf(destination, size, "%s.%s", owner, name);
  else
    snprintf(destination, size, "%s", name);
}

// ---- triggers ----------------------------------------------------------------

bool TriggersCannotFire(sQVDBG* record, const Operation& operation) {
  const bool off = record->TriggersSet == 0;
  // The nesting option counts only while a trigger is running. The two conditions are reported
  // separately, so both messages appear when both hold.
  const bool notNested = record->InTrigger == 1 && record->NestedTriggersAllowed == 0;
  if (off)
    Output(FormatLine("Debugger (message) : SET option 'triggers' has been set to 'OFF': no trigger will be "
                      "fired by this '%s' operation on the impacted table.\r\n",
                      operation.word),
           kErrorLine);
  if (notNested)
    Output(
        FormatLine("Debugger (message) : Configuration option 'allow nested triggers' is '0': no trigger "
                   "will\r\n                     be fired by this '%s' operation on the impacted table.\r\n",
                   operation.word),
        kErrorLine);
  return off || notNested;
}

// The table element of the statement and the son that holds the table, or
// null after message 16.
TSQL_ELT* TableOf(TSQL_ELT* node, const Operation& operation, TSQL_ELT* insertExecute) {
  // For an insert-execute the caller has already found the element, so the search is skipped; the
  // second loop still uses its label to pick the son.
  TSQL_ELT* element = insertExecute;
  for (size_t i = 0; !element && i < operation.formCount; ++i)
    element = FindUnder(node, operation.forms[i].label);
  // The kind is tested before value.label is read, since a keyword element carries value.code
  // instead.
  if (!element || element->kind != TSQL_NODE) {
    PROCSTEP_RECORD(kMsgCalleeFailed);
    return nullptr;
  }
  for (size_t i = 0; i < operation.formCount; ++i)
    if (operation.forms[i].label == element->value.label) {
      TSQL_ELT* table = SonOf(element, operation.forms[i].tableSon);
      if (!table) PROCSTEP_RECORD(kMsgCalleeFailed);
      return table;
    }
  PROCSTEP_RECORD(kMsgCalleeFailed);
  return nullptr;
}

// `first` is a format with one or two %s. With one, the second argument is passed as null and is
// not used.
void CannotRetrieve(const char* first, const char* firstArgument, const char* secondArgument,
                    const Operation& operation) {
  Output(FormatLine(first, firstArgument, secondArgument), kErrorLine);
  Output(FormatLine("                  Cannot enable execution of 'step into' operation on its %s trigger if "
                    "there is one, sorry.\r\n",
                    operation.word),
         kPlainText);
}

// Looks the table's triggers up: true when they may be looked at further.
bool LookUpTriggers(sQVDBG* record, const NameParts& parts, const std::string& table,
                    const Operation& operation) {
  // On success this fills both TriggerList and ModifiedTableId; RefusedSelfRecursion then compares
  // the id with the parent's.
  const int32_t result = QVdbg_Get_TA_x_TRs_Refs(record->DbProc, parts.database, parts.owner, parts.object,
                                                 record->TriggerList, &record->ModifiedTableId);
  if (result == 0) return true;
  // A failed lookup withdraws the step into without failing the analysis. "KO" contains no '[', so
  // it cannot be taken for an entry, and the host can read it through QVdbg_IsStepIntoTRallowed.
  snprintf(record->TriggerList, sizeof record->TriggerList, "KO");
  record->StepIntoTRAllowed = 0;
  const bool withOutput = CurrentOutput() != nullptr;
  // -2 stands for a table whose id was not found and -1 for a database the connection may not
  // enter. These two are recorded as messages when there is no output to write to.
  if (result == -2) {
    if (withOutput)
      CannotRetrieve(
          "Debugger (error): Cannot retrieve identifier of table '%s' (table may have been dropped, "
          "or you don't own it).\r\n",
          table.c_str(), nullptr, operation);
    else
      PROCSTEP_RECORD(kMsgNoTableId);
  } else if (result == -1) {
    if (withOutput)
      CannotRetrieve(
          "Debugger (error): Current connection has not sufficient rights to go into database "
          "'%s' containing table '%s'.\r\n",
          parts.database, table.c_str(), operation);
    else
      PROCSTEP_RECORD(kMsgNoDatabaseRights);
  } else if (withOutput) {
    CannotRetrieve("Debugger (error): Cannot retrieve list of triggers monitoring table '%s'.\r\n",
                   table.c_str(), nullptr, operation);
  }
  return false;
}

// True when the running trigger would fire itself again, which it may not.
bool RefusedSelfRecursion(sQVDBG* record, const Operation& operation) {
  const sQVDBG* parent = record->Parent;
  // The parent's TriggerOps and ModifiedTableId describe the trigger chosen at its own step point,
  // which is the one now running. If the parent holds "IU" for table 12 and this trigger updates
  // table 12, 'U' is found and the step into is refused. A delete on table 12, or an update of
  // table 15, passes.
  if (record->SelfRecursion != 0 || record->Kind != 'T' || !parent ||
      parent->ModifiedTableId != record->ModifiedTableId || !strchr(parent->TriggerOps, operation.letter))
    return false;
  Output(FormatLine("Debugger (message) : SET option 'self_recursion' is 'OFF', and current trigger "
                    "%smonitors '%s' operations\r\n",
                    strlen(parent->TriggerOps) > 1 ? "also " : "", operation.word),
         kErrorLine);
  Output(FormatLine("                     so it will not be fired again by this '%s' operation on the "
                    "impacted table.\r\n",
                    operation.word),
         kPlainText);
  return true;
}

// One trigger-list entry, each field checked against its buffer.
struct TriggerEntry {
  // The scan widths of 471 in ChooseTrigger need 472 characters in each of these buffers, so
  // kTriggerListSize and the widths must change together.
  char database[kTriggerListSize];
  char name[kTriggerListSize];
  char letters[kTriggerListSize];
};

// Chooses the first trigger of the list that monitors the operation: true,
// or false after message 29 or 23.
bool ChooseTrigger(sQVDBG* record, const NameParts& parts, const Operation& operation) {
  // Starts from a refusal: a list in which no entry has the operation's letter ends in true with
  // the flag still 0.
  record->StepIntoTRAllowed = 0;
  for (const char* entry = strchr(record->TriggerList, '['); entry; entry = strchr(entry + 1, '[')) {
    TriggerEntry read{};
    // "[sales..tr_audit/(IU)]" gives database "sales", name "tr_audit" and letters "IU". Fewer
    // than three fields means the entry does not have this form; the closing ")]" does not count
    // in the result.
    if (sscanf(entry, "[%471[^.]..%471[^/]/(%471[^)])]", read.database, read.name, read.letters) < 3) {
      PROCSTEP_RECORD(kMsgFieldsNotRead);
      return false;
    }
    // The lengths are checked before the letter is, so an overlong entry ahead of the matching one
    // ends the search with a failure. The memcpy calls below depend on these limits.
    if (strlen(read.database) >= kPartSize || strlen(read.name) >= kPartSize ||
        strlen(read.letters) > kLettersLimit) {
      PROCSTEP_RECORD(kMsgOverflow);
      return false;
    }
    if (!strchr(read.letters, operation.letter)) continue;
    JoinOwner(record->ModifiedTableName, sizeof record->ModifiedTableName, parts.owner, parts.object);
    memcpy(record->TriggerOps, read.letters, strlen(read.letters) + 1);
    // The owner is taken from the table name, because an entry has nothing between its two dots.
    JoinOwner(record->FireableTRName, sizeof record->FireableTRName, parts.owner, read.name);
    // Without a database in the table name, FireableTRBase keeps the empty text of the caller's
    // reset.
    if (parts.hasDatabase) memcpy(record->FireableTRBase, read.database, strlen(read.database) + 1);
    record->StepIntoTRAllowed = 1;
    return true;
  }
  return true;
}

// The flag is set to 1 and the rules take it back; the lookup and the choice of a trigger run only
// while it is still 1. False means that the table element was not found or written, or that a
// trigger-list entry could not be used.
bool AnalyseTrigger(sQVDBG* record, TSQL_ELT* node, const Operation& operation, TSQL_ELT* insertExecute) {
  FAULTLOG_MARK_FUNCTION("AnalyseTrigger()");
  // Leaves before the flag is raised, so the answer is the 0 set by the caller's reset.
  if (TriggersCannotFire(record, operation)) FAULTLOG_RETURN(true);
  record->StepIntoTRAllowed = 1;
  record->ModifiedTableName[0] = 0;
  // Stays -1 for a table that is never looked up: a temporary one, one on another server or one
  // with an ill-formed name.
  record->ModifiedTableId = -1;
  TSQL_ELT* tableElement = TableOf(node, operation, insertExecute);
  std::string table;
  if (!tableElement || !WriteElement(tableElement, table)) FAULTLOG_RETURN(false);

  NameParts parts;
  const bool cracked = parts.Crack(table.c_str());
  if (!cracked) {
    if (CurrentOutput()) {
      Output(FormatLine("Debugger (warning): Table name '%s' is ill formed.\r\n", table.c_str()), kErrorLine);
      Output(FormatLine("%sCannot enable execution of 'step into' operation on '%s' trigger if there is one, "
                        "sorry.\r\n",
                        kLineIndent, operation.word),
             kPlainText);
    } else {
      PROCSTEP_RECORD(kMsgBadObjectName);
    }
  }
  // A name starting with '#' is a temporary table, which cannot have triggers.
  if (parts.object[0] == '#' || !cracked || parts.OnOtherServer(record)) record->StepIntoTRAllowed = 0;
  // The order matters: the recursion test needs the table id that a successful lookup provides. A
  // failed lookup has already cleared the flag, so ChooseTrigger is skipped as well.
  if (record->StepIntoTRAllowed == 1 && LookUpTriggers(record, parts, table, operation) &&
      RefusedSelfRecursion(record, operation))
    record->StepIntoTRAllowed = 0;
  if (record->StepIntoTRAllowed == 1 && !ChooseTrigger(record, parts, operation)) FAULTLOG_RETURN(false);
  FAULTLOG_RETURN(true);
}

// ---- procedures --------------------------------------------------------------

// Splits the value of the variable that names the procedure: false when the
// step into is refused.
bool CrackVariableValue(sQVDBG* record, const std::string& variable, NameParts& parts) {
  char* value = QVdbg_GetSymbolValue(record, variable.c_str());
  // The error value is a marker pointer, so it is compared before the text is read. AnalyseExecute
  // treats this false as a refusal, and the step itself goes on.
  if (value == QVdbg_HPSTR_ERROR()) return false;
  // The comparison is made on the raw text, before quotes are removed, so a quoted 'NULL' is taken
  // as an ordinary procedure name.
  if (!value || _hstricmp(value, "NULL") == 0) {
    Output(
        FormatLine(value ? "Debugger (warning): Variable '%s' of object '%s' has a 'NULL' value.\r\n"
                         : "Debugger (warning): Variable '%s' of object '%s' is undeclared yet (its DECLARE "
                           "was jumped).\r\n",
                   variable.c_str(), record->ObjectName),
        kErrorLine);
    Output(FormatLine("%sCannot enable execution of the 'step into' operation on this procedure !\r\n",
                      kLineIndent),
           kPlainText);
    return false;
  }
  const bool doubleQuoted = value[0] == '"';
  std::string name = value;
  // A value such as 'dbo.p_pay', in single or double quotes, becomes dbo.p_pay before it is split.
  if (doubleQuoted || value[0] == '\'') name = _hstrunquoted(value, value[0]);
  if (parts.Crack(name.c_str())) return true;
  if (CurrentOutput())
    Output(FormatLine(
               "Debugger (warning): Procedure name '%s' contained in variable '%s' of object '%s' is "
               "ill formed.\r\n%sCannot enable execution of %s'step into' operation on this procedure, "
               "sorry.\r\n",
               name.c_str(), variable.c_str(), record->ObjectName, kLineIndent, doubleQuoted ? "the " : ""),
           kErrorLine);
  else
    PROCSTEP_RECORD(kMsgBadObjectName);
  return false;
}

// Splits the procedure name written in the statement: false when the step
// into is refused, and `failed` on a failure.
bool CrackWrittenName(TSQL_ELT* execution, const std::string& name, NameParts& parts, bool& failed) {
  bool accepted = true;
  if (!parts.Crack(name.c_str())) {
    accepted = false;
    if (CurrentOutput())
      Output(FormatLine("Debugger (warning): Procedure name '%s' is ill formed.\r\n%sCannot enable execution "
                        "of 'step into' operation on this procedure, sorry.\r\n",
                        name.c_str(), kLineIndent),
             kErrorLine);
    else
      PROCSTEP_RECORD(kMsgBadObjectName);
  }
  // A call such as p_pay;2 is refused even when the name itself is well formed. Son 2 holds the
  // group number, and failing to write it is the one case that sets `failed`.
  if (execution->value.label == label::kExecProcGroup) {
    accepted = false;
    if (CurrentOutput()) {
      std::string group;
      if (!WriteElement(SonOf(execution, 2), group)) {
        failed = true;
        return false;
      }
      Output(FormatLine("Debugger (warning): Procedure name '%s ; %s' contains a group number.\r\n%sCannot "
                        "enable execution of 'step into' operation on this procedure, sorry.\r\n",
                        name.c_str(), group.c_str(), kLineIndent),
             kErrorLine);
    } else {
      PROCSTEP_RECORD(kMsgBadObjectName);
    }
  }
  return accepted;
}

bool AnalyseExecute(sQVDBG* record, TSQL_ELT* node) {
  FAULTLOG_MARK_FUNCTION("AnalyseExecute()");
  record->StepIntoSPAllowed = 1;
  TSQL_ELT* execution =
      FindFirstOf(node, {label::kExecProc, label::kExecProcGroup, label::kExecVar, label::kExecVarGroup});
  if (!execution) {
    // Executing a string calls no named procedure, so it is a refusal and not a failure. This is
    // tested after the procedure forms, and finding neither kind is an error.
    if (FindFirstOf(node, {label::kExecString, label::kExecStrings})) {
      record->StepIntoSPAllowed = 0;
      FAULTLOG_RETURN(true);
    }
    PROCSTEP_RETURN_ERROR(kMsgCalleeFailed, false);
  }
  if (execution->kind != TSQL_NODE) PROCSTEP_RETURN_ERROR(kMsgCalleeFailed, false);
  std::string name;
  // Son 0 is the procedure's name, or the variable that contains it.
  if (!WriteElement(SonOf(execution, 0), name)) FAULTLOG_RETURN(false);

  NameParts parts;
  bool failed = false;
  const bool inVariable =
      execution->value.label == label::kExecVar || execution->value.label == label::kExecVarGroup;
  const bool accepted =
      inVariable ? CrackVariableValue(record, name, parts) : CrackWrittenName(execution, name, parts, failed);
  if (failed) FAULTLOG_RETURN(false);
  // The xp_ prefix marks extended procedures, which are not written in Transact-SQL. They are
  // refused, in upper or lower case, for these two values of TSqlVersion.
  if (!accepted || parts.OnOtherServer(record) ||
      ((record->TSqlVersion == 3 || record->TSqlVersion == 5) && strncasecmp(parts.object, "xp_", 3) == 0))
    record->StepIntoSPAllowed = 0;
  // The names are written only for an accepted call, so a refusal leaves them as the caller's
  // reset did.
  if (record->StepIntoSPAllowed == 1) {
    JoinOwner(record->CallableSPName, sizeof record->CallableSPName, parts.owner, parts.object);
    snprintf(record->CallableSPBase, sizeof record->CallableSPBase, "%s", parts.database);
  }
  FAULTLOG_RETURN(true);
}

}  // namespace

// Gives 1 when the analysis went through, whatever its answer, and 0 on failure. A signature other
// than the update, delete, insert and execute ones gives 1 with the fields unchanged.
int32_t QVdbg_AnalyseStepInto(sQVDBG* record, TSQL_ELT* node, int32_t signature) {
  FAULTLOG_MARK_FUNCTION("QVdbg_AnalyseStepInto()");
  if (!record) PROCSTEP_RETURN_ERROR(kMsgNullRecord, 0);
  if (!node) PROCSTEP_RETURN_ERROR(kMsgBadArgument, 0);
  TSQL_ELT* insertExecute = nullptr;
  if (signature == static_cast<int32_t>(label::kInsertStatement)) {
    insertExecute = FindFirstOf(node, {label::kInsertExec, label::kInsertIntoExec});
    if (insertExecute) {
      // An insert fed by a procedure gets 1 and skips the trigger analysis below. One fed by a
      // string gets 0 and goes on to AnalyseTrigger with the element found here.
      record->OnInsertExecute = FindFirstOf(insertExecute, {label::kExecStrings, label::kExecString}) ? 0 : 1;
      record->StepIntoTRAllowed = 0;
      record->StepIntoSPAllowed = 0;
    }
  }
  bool analysed = true;
  if (signature == static_cast<int32_t>(label::kUpdateStatement))
    analysed = AnalyseTrigger(record, node, kUpdate, nullptr);
  else if (signature == static_cast<int32_t>(label::kDeleteStatement))
    analysed = AnalyseTrigger(record, node, kDelete, nullptr);
  else if (signature == static_cast<int32_t>(label::kInsertStatement) && record->OnInsertExecute == 0)
    analysed = AnalyseTrigger(record, node, kInsert, insertExecute);
  else if (signature == static_cast<int32_t>(label::kExecute))
    analysed = AnalyseExecute(record, node);
  FAULTLOG_RETURN(analysed ? 1 : 0);
}

}  // namespace procstep
