// The step batch: the involved symbols declared and loaded, the statement
// rewritten by the token writer (its condition tested into "Test", its
// return status into "Return"), the new values selected back, the row count
// around it, all built in the library's fixed texts that never overflow.
#include "dbg_main.h"

#include <parsecore/labels.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "dbg_cursors.h"
#include "dbg_declare.h"
#include "dbg_involved.h"
#include "dbg_misc.h"
#include "dbg_options.h"
#include "dbg_steptext.h"
#include "dbg_symb.h"
#include "dbg_tmptables.h"
#include "dbg_tree.h"
#include "dbg_writer.h"
#include "procstep_module.h"

// Turns one step of a procedure or trigger, or an ad-hoc text run in its context, into a batch
// ready to execute. QVdbg_GetNextStepText makes the record current, then Build passes one Step
// through a chain of functions that ends at the first failure. The pieces gather in one static set
// of buffers until Assemble joins them. Order matters: symbols are marked before the header that
// declares them is written, and stamped EXEC names stay so until the query is written. The texts
// handed out lie in the shared buffers, so the next call overwrites them.
PROCSTEP_SOURCE_FILE();

namespace procstep {

namespace {

namespace label = parsecore::label;

constexpr size_t kBatchSize = QVDBG_BATCH_TEXT_SIZE;
constexpr uint32_t kInvolvedVariables = SYMB_INVOLVED | SYMB_LOOKS_GLB | SYMB_LOCVAR | SYMB_PARAM;
constexpr uint32_t kInvolvedGlobals = SYMB_INVOLVED | SYMB_GLBVAR;
// RecordWantedGlbVar can enter @@error as an excluded symbol that no statement involves, so a
// RETURN asks for it with this mask and by its alias.
constexpr uint32_t kErrorVariable = SYMB_EXCLUDED | SYMB_GLBVAR;
// Takes in the excluded @@-variables too, so the first footer also reads back those that the
// object's own code does not mention.
constexpr uint32_t kEveryGlobal = SYMB_INVOLVED | SYMB_EXCLUDED | SYMB_GLBVAR;
// Skipping these seven characters of a finished footer leaves its bare column list, which can then
// continue a SELECT that already has a 'Test' or 'Return' column.
constexpr size_t kSelectKeyword = 7;  // "SELECT "

// One of the nine batch texts: appended to within its fixed size.
struct BatchText {
  char text[kBatchSize];
  // Must equal the length of the string in text. A writer that works through Tail() or on text
  // directly does not update it, so Resync() has to follow before the next Append, which would
  // otherwise write at the old end.
  size_t length;

  void Clear() {
    text[0] = 0;
    length = 0;
  }
  bool Empty() const { return text[0] == 0; }
  // The text after a writer wrote it in place.
  void Resync() { length = strnlen(text, kBatchSize - 1); }
  // Appends the piece: false after message 23 when it does not fit.
  bool Append(const char* piece) {
    const size_t size = strlen(piece);
    // The comparison keeps one byte for the terminator: with 10 bytes left, a piece of 9
    // characters fits and one of 10 is refused. A refused piece leaves the text as it was.
    if (size >= kBatchSize - length) {
      PROCSTEP_RECORD(kMsgOverflow);
      return false;
    }
    memcpy(text + length, piece, size + 1);
    length += size;
    return true;
  }
  // The space after the text, for a writer that appends there.
  DeclarationText Tail() { return {text + length, kBatchSize - length}; }
};

// Header, query, both footers, the instruction and the batch are handed to the caller; truncation,
// prologue and epilogue serve only the assembly. Clearing resets the first character and the
// length, not the whole buffers.
struct BatchTexts {
  BatchText batch, header, truncation, prologue, query, footer1, footer2, epilogue, instruction;
  void Clear() {
    for (BatchText* text :
         {&batch, &header, &truncation, &prologue, &query, &footer1, &footer2, &epilogue, &instruction})
      text->Clear();
  }
};

// Static storage keeps the returned pointers valid after the call. There is one set for all
// records, so a caller that needs a text beyond the next call has to copy it.
BatchTexts& Texts() {
  static BatchTexts texts;
  return texts;
}

// Passes the result through, so a step can record the failure and return it in one expression.
bool Callee(bool succeeded) {
  if (!succeeded) PROCSTEP_RECORD(kMsgCalleeFailed);
  return succeeded;
}

bool IsMicrosoft(const sQVDBG* record) { return record->TSqlVersion == 3 || record->TSqlVersion == 5; }

// These statements are not executed as such: only their condition goes into the batch, and the
// answer comes back in the 'Test' column.
bool IsTest(uint32_t signature) {
  return signature == label::kIf || signature == label::kIfElse || signature == label::kWhile;
}

// The statements that can fire a trigger, which matters to the cursors when stepping into triggers
// is allowed.
bool ModifiesRows(uint32_t signature) {
  return signature == label::kInsertStatement || signature == label::kUpdateStatement ||
         signature == label::kDeleteStatement;
}

// Distinct from kReturn: here the first son is evaluated as the status, while a kReturn gets a
// status computed from @@error.
bool ReturnsStatus(uint32_t signature) { return signature == label::kReturnStatus; }

// Signature 0 stands for an ad-hoc text, which may hold an EXEC anywhere in its tree, so it is
// stamped as well.
bool StampsParameterNames(uint32_t signature) { return signature == 0 || signature == label::kExecute; }

// The outs and flags of one call, and what the steps found.
struct Step {
  sQVDBG* record;
  // Null for a regular step; otherwise the ad-hoc text, for which the signature stays 0 and the
  // later steps leave out the footers and the table and cursor bookkeeping.
  const char* text;
  TSQL_ELT* node = nullptr;
  uint32_t signature = 0;
  uint32_t flags = 0;
  int32_t truncationLines = 0;
  bool stamped = false;  // EXEC's parameter names are stamped
};

bool RebuildAssociations(sQVDBG* record) {
  int32_t count = 0;
  return QVdbg_RebuildAssocsTable(record, &count) == 1;
}

// After a cursor statement: the same check over the tree's aliased names.
bool RecheckAssociations(sQVDBG* record) {
  int32_t count = 0;
  return RecheckAssocsTable(record, &count) == 1;
}

// Step 6: the node of the step and its signature, the instruction's text.
// `done` is set for an ad-hoc text without any leaf.
bool TakeNode(Step& step, bool wantInstruction, bool& done) {
  sQVDBG* record = step.record;
  BatchTexts& texts = Texts();
  // An ad-hoc text is taken as a whole from the root of its tree, whatever statements it holds. A
  // tree without a leaf has nothing to execute, and Build then ends successfully with an empty
  // batch.
  if (step.text) {
    step.node = record->ParseInfo.TreeRoot;
    if (!step.node) return Callee(false);
    done = TreeWalkDLL_Find1stLeaf(step.node) == nullptr;
    step.signature = 0;
    return true;
  }
  if (record->NextInstrNo == 0) {
    PROCSTEP_RECORD(kMsgNoInstruction);
    return false;
  }
  step.node = QVdbg_GetNodeFromInstrNo(record, record->NextInstrNo);
  if (!step.node) return Callee(false);
  // Written before the node moves to a condition, so the caller sees the whole IF or WHILE. Flags
  // of 0 and no record are passed here, unlike in WriteQuery.
  if (wantInstruction) {
    if (!Callee(QVdbg_Tree_2_SQLtext(0, nullptr, step.node, texts.instruction.text, kBatchSize) == 1))
      return false;
    QVdbg_GetRidOfBlanks(texts.instruction.text);
    texts.instruction.Resync();
  }
  step.signature = step.node->value.label;
  // From here on the node is just the condition or the status expression, while the signature
  // still names the statement. For an IF on @a > 1, the marking and the writing thus see only @a >
  // 1 and not the branches.
  if (IsTest(step.signature) || ReturnsStatus(step.signature)) step.node = SonOf(step.node, 1);
  return Callee(step.node != nullptr);
}

// Step 7: #tables, cursors and the symbols the statement involves.
bool MarkTheStatement(Step& step) {
  sQVDBG* record = step.record;
  const uint32_t signature = step.signature;
  // Tables and cursors the statement creates are recorded before its symbols are marked. A
  // declared cursor also calls for a new check of the aliased names in the tree.
  if (signature != 0) {
    if (!Callee(QVdbg_SQL_x_TmpTablesCreate(record, step.node) == 1)) return false;
    if (signature == label::kDeclareCursorStatement &&
        !Callee(QVdbg_SQL_x_CursorsDeclare(record, step.node) == 1 && RecheckAssociations(record)))
      return false;
  }
  // The parameter names of EXEC arguments stay stamped as external leaves
  // from here until the statement is written, so that neither the marking
  // nor the writing takes them for the object's symbols.
  if (StampsParameterNames(signature)) {
    if (!Callee(QVdbg_Stamp_fEXTERN_Leaves(record, step.node) == 1)) return false;
    step.stamped = true;
  }
  const int32_t adHoc = step.text ? 1 : 0;
  return Callee(QVdbg_MarkSymbolsAsInvolved(record, step.node, adHoc, adHoc) == 1);
}

// Step 8: the DECLARE and loading SELECT of the involved symbols, then the
// truncation lines.
bool WriteHeader(Step& step) {
  sQVDBG* record = step.record;
  const uint32_t signature = step.signature;
  BatchTexts& texts = Texts();
  BatchText& header = texts.header;
  BatchText& truncation = texts.truncation;
  // A DECLARE gets no involved symbols in its header, and neither does a DECLARE CURSOR unless the
  // version is 3 or 5.
  const bool declares =
      signature != label::kDeclare && !(signature == label::kDeclareCursorStatement && !IsMicrosoft(record));
  const bool withGlobals = signature != 0 && signature != label::kDeclareCursorStatement;
  const bool returns = signature == label::kReturn;
  // The last argument tells the writer whether it continues a list begun by an earlier call. It is
  // 1 only when the header already holds text, so an empty first group does not leave the second
  // one continuing nothing.
  auto declare = [&](uint32_t mask, const char* name, int32_t continued) {
    const bool ok = QVdbg_DeclareSymbols(record, mask, name, header.Tail(), continued) == 1;
    header.Resync();
    return Callee(ok);
  };
  if (declares) {
    if (!declare(kInvolvedVariables, nullptr, 0)) return false;
    if (withGlobals && !declare(kInvolvedGlobals, nullptr, header.Empty() ? 0 : 1)) return false;
  }
  if (returns && !declare(kErrorVariable, record->ErrorAlias, header.Empty() ? 0 : 1)) return false;
  auto initialize = [&](uint32_t mask, const char* name, int32_t continued, int32_t globals) {
    const bool ok = QVdbg_InitializeSymbols(record, mask, name, header.Tail(), truncation.Tail(), continued,
                                            globals) == 1;
    header.Resync();
    truncation.Resync();
    return Callee(ok);
  };
  // The loading SELECT starts after the declarations, so its continuation is judged by growth from
  // here and not by an empty header. If the declarations took 40 characters and the variables
  // added none, the length is still 40 and the globals begin a new list.
  const size_t before = header.length;
  if (declares) {
    if (!initialize(kInvolvedVariables, nullptr, 0, signature == 0 ? 1 : 0)) return false;
    if (withGlobals && !initialize(kInvolvedGlobals, nullptr, header.length > before ? 1 : 0, 0))
      return false;
  }
  if (returns && !initialize(kErrorVariable, record->ErrorAlias, header.length > before ? 1 : 0, 0))
    return false;
  if (truncation.Empty()) {
    step.truncationLines = 0;
    return true;
  }
  // Counted before the title is added, so the title line is left out: two lines ending in a line
  // break give 2. The lines then move into the header, and the header returned to the caller
  // includes them.
  step.truncationLines =
      static_cast<int32_t>(std::count(truncation.text, truncation.text + truncation.length, '\n'));
  if (!header.Append("/* Strings stripping */\r\n") || !header.Append(truncation.text)) return false;
  truncation.Clear();
  return true;
}

// Step 9: cursors opened, closed or declared again before a call or a
// fired trigger.
bool PrepareTheWriting(Step& step) {
  sQVDBG* record = step.record;
  const uint32_t signature = step.signature;
  if (signature == label::kOpenStatement && QVdbg_SQL_x_CursorsOpen(record, step.node) != 1) return false;
  if (signature == label::kCloseStatement && QVdbg_SQL_x_CursorsClose(record, step.node) != 1) return false;
  // A called procedure or a fired trigger may need the open cursors, so they are declared again
  // ahead of an EXECUTE, when OnInsertExecute is set, or for a row-changing statement when
  // triggers may be stepped into.
  if (record->CursorCount > 0 && (signature == label::kExecute || record->OnInsertExecute != 0 ||
                                  (ModifiesRows(signature) && record->StepIntoTRAllowed != 0)))
    return QVdbg_DeclareAllCursorsWithVar(record) == 1;
  return true;
}

// The parameter names made identifiers again: false when that failed.
bool Unstamp(Step& step) {
  if (!step.stamped) return true;
  // Cleared before the call, so the names are restored at most once even though both WriteQuery
  // and Build come here.
  step.stamped = false;
  return QVdbg_UnStamp_fEXTERN_Leaves(step.record, step.node) == 1;
}

// Step 10: the statement rewritten by the token writer.
bool WriteQuery(Step& step) {
  sQVDBG* record = step.record;
  const uint32_t signature = step.signature;
  BatchText& query = Texts().query;
  const bool declaresCursor = signature == label::kDeclareCursorStatement;
  // Only a cursor declaration under version 2 or 4 is written with values in place of the
  // variables.
  const bool values = declaresCursor && (record->TSqlVersion == 2 || record->TSqlVersion == 4);
  constexpr uint32_t kTrigger = TREE_TRIGGER_MODE | TREE_ALIAS_LOGICAL;
  // Neither an ad-hoc text nor a cursor declaration has its @@-variables substituted. In a
  // trigger, kind 'T', an ad-hoc text therefore gets just the two trigger flags, while an UPDATE
  // gets the substitution too.
  const uint32_t globals = signature == 0 || declaresCursor ? 0u : uint32_t{TREE_SUBSTITUTE_GLOBALS};
  uint32_t flags = values ? uint32_t{TREE_VALUES} : 0u;
  if (signature == 0 && !Callee(QVdbg_LookForOptionsSet(record, step.node) == 1)) return false;
  if (record->Kind == 'P') {
    flags |= globals;
  } else if (record->Kind == 'T') {
    flags |= kTrigger | globals;
  } else {
    PROCSTEP_RECORD(kMsgNotProcOrTrigger);
    return false;
  }
  const bool written = QVdbg_Tree_2_SQLtext(flags, record, step.node, query.text, kBatchSize) == 1;
  // Done before the result of the writing is tested, so the tree gets its identifiers back even
  // when the writer failed.
  const bool unstamped = Unstamp(step);
  if (!Callee(written && unstamped)) return false;
  QVdbg_GetRidOfBlanks(query.text);
  query.Resync();
  return true;
}

// Step 11: the SELECTs of the new values.
bool WriteFooters(Step& step) {
  sQVDBG* record = step.record;
  const uint32_t signature = step.signature;
  // These cases leave both footers empty, and the assembly omits a footer by that test alone.
  if (signature == 0 || (signature == label::kDeclareCursorStatement && !IsMicrosoft(record))) return true;
  BatchTexts& texts = Texts();
  // The @@-variables are kept apart from the local ones because this footer may be merged into the
  // SELECT of the test or the return, where the statement's effect on them is still fresh.
  bool ok = QVdbg_SelectSymbolsValue(record, kEveryGlobal, nullptr, texts.footer1.Tail(), 0,
                                     signature == label::kDeclare ? 1 : 0) == 1;
  texts.footer1.Resync();
  if (!Callee(ok)) return false;
  ok = QVdbg_SelectSymbolsValue(record, kInvolvedVariables, nullptr, texts.footer2.Tail(), 0, 0) == 1;
  texts.footer2.Resync();
  return Callee(ok);
}

// Step 12: the row count set by the code.
bool WriteRowCount(Step& step) {
  int32_t count = 0;
  if (!Callee(QVdbg_IsRowCountSet(step.record, &count) == 1)) return false;
  // A count of 5 puts SET ROWCOUNT 5 after the header and SET ROWCOUNT 0 at the very end. The
  // header is thus outside the limit, while the query and the footers run under it.
  if (count == 0 || step.signature == label::kDeclareCursorStatement) return true;
  BatchTexts& texts = Texts();
  step.flags |= BATCH_ROWCOUNT;
  char line[64];
  snprintf(line, sizeof line, "SET ROWCOUNT %d\r\n", count);
  return texts.prologue.Append(line) && texts.epilogue.Append("SET ROWCOUNT 0\r\n");
}

// The query without the blanks around it.
std::string Trimmed(const BatchText& query) {
  const char* begin = query.text;
  const char* end = query.text + query.length;
  while (begin < end && *begin == ' ') ++begin;
  while (end > begin && end[-1] == ' ') --end;
  return std::string(begin, end);
}

bool AssembleTest(Step& step) {
  BatchTexts& texts = Texts();
  BatchText& batch = texts.batch;
  // An IF with an ELSE gets the same flag as a plain IF; only WHILE is told apart.
  step.flags |= step.signature == label::kWhile ? BATCH_WHILE_TEST : BATCH_IF_TEST;
  if (!batch.Append("/* Rewritten query */\r\nIF ( ") || !batch.Append(Trimmed(texts.query).c_str()))
    return false;
  if (texts.footer1.Empty())
    return batch.Append(" )\r\nSELECT 'Test' = '1'\r\n") && batch.Append("ELSE\r\nSELECT 'Test' = '0'\r\n");
  step.flags |= BATCH_FOOTER1;
  // Only one branch runs, so the column list stands in both. ELSE is appended right behind the
  // first copy, which relies on the footer ending in a separator.
  const char* globals = texts.footer1.text + kSelectKeyword;
  return batch.Append(" )\r\nSELECT 'Test' = '1'\r\n     , ") && batch.Append(globals) &&
         batch.Append("ELSE\r\nSELECT 'Test' = '0'\r\n     , ") && batch.Append(globals);
}

bool AssembleReturn(Step& step) {
  sQVDBG* record = step.record;
  BatchTexts& texts = Texts();
  BatchText& batch = texts.batch;
  if (!batch.Append("/* Rewritten query */\r\n")) return false;
  if (step.signature == label::kReturn) {
    step.flags |= BATCH_RETURN;
    // With an error already raised the status is fixed at -6 and no variable is read. The
    // rewritten RETURN itself does not go into the batch in either case.
    if (record->ErrorRaised) {
      if (!batch.Append("SELECT 'Return' = -6")) return false;
    } else {
      const char letter = QVdbg_ElectUnused1stLetter(record);
      if (letter == 0 || letter == '-') return false;
      char line[96];
      // ABS(SIGN(n)) is 0 for 0 and 1 for other numbers, so an error of 0 gives status 0 and an
      // error of 547 gives -6. The name drops the two @ signs of the alias: letter z and @@error
      // make @zerror.
      snprintf(line, sizeof line, "SELECT 'Return' = -6 * ABS(SIGN(@%c%s))", letter,
               strlen(record->ErrorAlias) > 2 ? record->ErrorAlias + 2 : "");
      if (!batch.Append(line)) return false;
    }
  } else {
    step.flags |= BATCH_RETURN_STATUS;
    if (!batch.Append("SELECT 'Return' = ") || !batch.Append(texts.query.text)) return false;
  }
  if (texts.footer1.Empty()) return true;
  step.flags |= BATCH_FOOTER1;
  return batch.Append("\r\n     , ") && batch.Append(texts.footer1.text + kSelectKeyword);
}

// What a plain statement or an ad-hoc text holds, found in one walk.
struct LabelsHeld {
  bool rollback = false;  // a ROLLBACK element
  bool call = false;      // a procedure called without EXECUTE
};
// Findings are only ever added on the way down, and the loop over the sons stops once both are
// known.
void FindLabels(const TSQL_ELT* element, LabelsHeld& held) {
  if (!element || !IsNode(element)) return;
  const uint32_t found = element->value.label;
  held.rollback = held.rollback || found == label::kRollbackNamed;
  held.call = held.call || found == label::kCall || found == label::kCallStatus;
  for (int32_t i = 0; i < element->u.node.sonCount && !(held.rollback && held.call); ++i)
    FindLabels(element->u.node.sons[i], held);
}
LabelsHeld LabelsUnder(const TSQL_ELT* node) {
  LabelsHeld held;
  FindLabels(node, held);
  return held;
}

bool AssemblePlain(Step& step) {
  BatchTexts& texts = Texts();
  BatchText& batch = texts.batch;
  step.flags |= BATCH_PLAIN;
  const uint32_t signature = step.signature;
  // Other statements skip the walk and count as holding neither label; kRollbackTran is known from
  // its signature alone.
  const bool searched = signature == 0 || signature == label::kRollback;
  const LabelsHeld held = searched ? LabelsUnder(step.node) : LabelsHeld{};
  if (signature == label::kRollbackTran || held.rollback) step.flags |= BATCH_ROLLBACK;
  if (step.text && held.call) {
    // A call such as myproc 1 is valid without EXEC only as the first statement of a batch, and
    // here a header or a SET may precede it. The query buffer is changed itself, so the caller's
    // query text shows the EXEC too.
    std::string query = std::string("EXEC ") + texts.query.text;
    texts.query.Clear();
    if (!texts.query.Append(query.c_str())) return false;
  }
  if (!batch.Append("/* Rewritten query */\r\n") || !batch.Append(texts.query.text) || !batch.Append("\r\n"))
    return false;
  if (signature == 0 || texts.footer1.Empty()) return true;
  step.flags |= BATCH_FOOTER1;
  return batch.Append("/* Debugger's footer#1 */\r\n") && batch.Append(texts.footer1.text);
}

// Step 13: the batch from its pieces.
bool Assemble(Step& step) {
  BatchTexts& texts = Texts();
  BatchText& batch = texts.batch;
  if (!texts.header.Empty()) {
    step.flags |= BATCH_HEADER;
    if (!batch.Append("/* Debugger's header */\r\n") || !batch.Append(texts.header.text)) return false;
  }
  if (!batch.Append(texts.prologue.text)) return false;
  const uint32_t signature = step.signature;
  // The flags set on this path tell the caller which result sets to expect and in what form.
  bool ok = IsTest(signature)                                         ? AssembleTest(step)
            : signature == label::kReturn || ReturnsStatus(signature) ? AssembleReturn(step)
                                                                      : AssemblePlain(step);
  if (!ok) return false;
  if (signature != 0 && !texts.footer2.Empty()) {
    step.flags |= BATCH_FOOTER2;
    if (!batch.Append("/* Debugger's footer#2 */\r\n") || !batch.Append(texts.footer2.text)) return false;
  }
  return batch.Append(texts.epilogue.text);
}

// Step 14: the #tables and cursors the statement drops.
bool AfterTheWriting(Step& step) {
  // Dropped tables and deallocated cursors leave the record only now, after the steps that may
  // still have to look them up.
  if (step.signature == 0) return true;
  sQVDBG* record = step.record;
  if (!Callee(QVdbg_SQL_x_TmpTablesDrop(record, step.node) == 1)) return false;
  return step.signature != label::kDeallocateStatement ||
         Callee(QVdbg_SQL_x_CursorsDeallocate(record, step.node) == 1 && RecheckAssociations(record));
}

// Steps 6 to 14; `done` is set for an ad-hoc text without any leaf.
bool Build(Step& step, bool wantInstruction, bool& done) {
  if (!TakeNode(step, wantInstruction, done)) return false;
  if (done) return true;
  const bool built = MarkTheStatement(step) && WriteHeader(step) && PrepareTheWriting(step) &&
                     WriteQuery(step) && WriteFooters(step) && WriteRowCount(step) && Assemble(step) &&
                     AfterTheWriting(step);
  // Covers a failure between the stamping and the writing; after a completed WriteQuery it does
  // nothing. Its result does not change the outcome.
  Unstamp(step);
  return built;
}

void Trace(const sQVDBG* record) {
  // Needs both the library's trace flag and a selected output function.
  if (Library().TraceFlag == 0 || !CurrentOutput()) return;
  BatchTexts& texts = Texts();
  auto section = [](const char* title, const char* text) {
    Output(title, kPlainText);
    Output(text ? text : "(NULL)", kPlainText);
    Output("\r\n", kPlainText);
  };
  section("GetNextStepText(): Result =================================================================\r\n",
          texts.batch.text);
  section("GetNextStepText(): Query ==================================================================\r\n",
          texts.query.text);
  section("GetNextStepText(): Before =================================================================\r\n",
          record->BeforeCode);
  section("GetNextStepText(): After ==================================================================\r\n",
          record->AfterCode);
}

// Lets the caller pass null for an out it does not want. The outs are zeroed before the work
// starts, so a failed call leaves no stale pointers in them.
template <typename T>
void Clear(T* out) {
  if (out) *out = T{};
}

}  // namespace

}  // namespace procstep

using namespace procstep;

// Returns the batch, or null on failure. Only beforeCode and afterCode are required among the
// outs. A null text asks for the record's next instruction, and an empty one succeeds with an
// empty batch without touching the current object.
extern "C" char* QVdbg_GetNextStepText(sQVDBG* record, char* text, char** beforeCode, char** afterCode,
                                       char** instructionText, uint32_t* flags, char** header, char** unused8,
                                       char** query, char** footer1, char** footer2, char** unused12,
                                       int32_t* truncationLines) {
  FAULTLOG_MARK_FUNCTION("QVdbg_GetNextStepText()");
  if (!record) PROCSTEP_RETURN_ERROR(kMsgNullRecord, nullptr);
  QVdbg_SelectOutputCallback(record->OutputFnVar);
  Clear(instructionText);
  Clear(flags);
  Clear(header);
  Clear(unused8);
  Clear(query);
  Clear(footer1);
  Clear(footer2);
  Clear(unused12);
  Clear(truncationLines);
  if (!beforeCode || !afterCode) PROCSTEP_RETURN_ERROR(kMsgBadArgument, nullptr);
  BatchTexts& texts = Texts();
  texts.Clear();
  *beforeCode = *afterCode = nullptr;
  // The buffers belong to the record and may be absent. They are emptied here and their pointers
  // read again after the build, so the caller gets whatever the steps left in them.
  if (record->BeforeCode) record->BeforeCode[0] = 0;
  if (record->AfterCode) record->AfterCode[0] = 0;

  Step step{record, text};
  bool ok = true;
  bool done = text && !*text;
  LibraryState& library = Library();
  if (!done) {
    // The case map works on the caller's own buffer, before the text is handed on to make the
    // object current.
    if (text && IsUsableMap(record->CaseMap))
      QVdbg_ApplyMapToTSqlText(text, record->TSqlVersion, record->CaseMap);
    if (text && record == library.CurrentRecord) QVdbg_R7AvoCleanup_Callback();
    // Read after the cleanup above, so a current record changed by it is noticed and the
    // associations are rebuilt.
    const bool wasCurrent = record == library.CurrentRecord;
    ok = QVdbg_SetObjectAsCurrentOne(record, text) == 1;
    if (ok && !wasCurrent) ok = Callee(RebuildAssociations(record));
    if (ok) ok = Build(step, instructionText != nullptr, done);
    // Runs after a failed build as well. An ad-hoc text's state is cleaned up while the record is
    // still current; for a regular step, the tree is cleaned only if the record did not stay
    // current.
    if (text) {
      if (library.CurrentRecord == record) QVdbg_R7AvoCleanup_Callback();
    } else if (record != library.CurrentRecord && QVdbg_CleanSyntaxicTree(record) != 1) {
      ok = false;
    }
  }
  if (!ok) {
    // Removes the pieces written before the failure; the optional outs keep their zeros.
    texts.Clear();
    FAULTLOG_RETURN(nullptr);
  }
  *beforeCode = record->BeforeCode;
  *afterCode = record->AfterCode;
  if (flags) *flags = step.flags;
  if (header) *header = texts.header.text;
  if (query) *query = texts.query.text;
  if (footer1) *footer1 = texts.footer1.text;
  if (footer2) *footer2 = texts.footer2.text;
  if (instructionText) *instructionText = texts.instruction.text;
  if (truncationLines) *truncationLines = step.truncationLines;
  if (!(text && !*text)) Trace(record);
  FAULTLOG_RETURN(texts.batch.text);
}
