// The loaded syntax tree: one record's text parsed at a time in the grammar
// of its dialect, the release of a parse, the parse report to the host and
// the clean-up callback through which the syntax-tree library drops the tree.
#include "dbg_main.h"

#include <faultlog/fault_log.h>
#include <heapkeep/heap_keep.h>
#include <parsecore/parsecore.h>
#include <parseforest/parseforest.h>
#include <tokens49/tokens49.h>
#include <tokensm60/tokensm60.h>
#include <tokenss10/tokenss10.h>

#include <cstring>

#include "dbg_misc.h"
#include "dbg_steptext.h"
#include "dbg_tree.h"
#include "procstep_module.h"

// Loads and releases syntax trees for debugger records. QVdbg_SetObjectAsCurrentOne drops the tree
// loaded before, parses through QVdbg_DoParsing, and makes the record current if the syntax-tree
// library accepts the clean-up callback. The callback, run by the library or called directly,
// releases the current record's tree through QVdbg_CleanSyntaxicTree and clears CurrentRecord.
// ParseState and ParseResources keep the outcome after the tree is gone, so the host can still
// read them through QVdbg_GetParsingSentence.
PROCSTEP_SOURCE_FILE();

namespace procstep {

namespace {

// Passed to the library as text, so it must stay equal to the name of the extern "C" function
// below; renaming one without the other breaks the installation.
constexpr const char* kCleanupCallbackName = "QVdbg_R7AvoCleanup_Callback";
constexpr const char* kRefusedCallbackName = "QVdbg_R7AvoCleanup_Callback_refused";
constexpr const char* kParserSource = "PARSEFOREST";
constexpr int kAnySeverity = 15;

bool refuseCleanupCallback = false;

bool Tracing() { return Library().TraceFlag != 0 && CurrentOutput(); }

void TraceWithNames(const char* format, const sQVDBG& record) {
  Output(FormatLine(format, record.ServerName, record.DatabaseName, record.OwnerName, record.ObjectName),
         kTraceLine);
}

// Versions 2 and 4 share one tokenizer library, 3 and 5 another, and 1 has its own. The switch
// must go to the library that matches the version; other numbers change nothing.
void SwitchMetaSqlOff(int32_t tsqlVersion) {
  switch (tsqlVersion) {
    case 1:
      Tokens_49x_DLL_EnableMetaSQL(0);
      break;
    case 2:
    case 4:
      Tokens_s10_DLL_EnableMetaSQL(0);
      break;
    case 3:
    case 5:
      Tokens_m60_DLL_EnableMetaSQL(0);
      break;
    default:
      break;
  }
}

bool HoldsParse(const TSQLinfo& info) {
  if (info.TreeRoot || info.ParseSymbols || info.CommentList || info.LeafList || info.TreeList) return true;
  // A valid memory handler counts as a held parse even when the pointers are null, because it
  // still has to be freed.
  for (int32_t handler : info.ParseMemHandlers)
    if (HeapKeepDLL_GoodMemHandlerNo(handler)) return true;
  return false;
}

// Drops whatever tree is loaded before a parse: the current record's through
// the clean-up callback, and a parse the record kept when the syntax-tree
// library refused the callback.
void DropTreesBeforeParse(sQVDBG* record) {
  if (Library().CurrentRecord) QVdbg_R7AvoCleanup_Callback();
  if (HoldsParse(record->ParseInfo)) QVdbg_CleanSyntaxicTree(record);
}

}  // namespace

void RefuseCleanupCallbackForTesting(bool refuse) { refuseCleanupCallback = refuse; }

// Errors recorded during the parse take precedence and give 2; a bad code, subcode or error flag
// gives 3; 1 means a clean parse. A parse with both a recorded error and a bad code therefore
// reports 2.
int32_t ParseStateOf(const TSQLinfo& info, bool errorsRecorded) {
  if (errorsRecorded) return 2;
  // The codes of a text read to its end without error leave the state 1.
  if (info.ParseCode != 0 && info.ParseCode != PARSEFOREST_CODE_OK) return 3;
  if (info.ParseSubCode != 0 && info.ParseSubCode != PARSEFOREST_SUBCODE_OK) return 3;
  if (info.ParseErrorFlag != 0) return 3;
  return 1;
}

int32_t QVdbg_SetObjectAsCurrentOne(sQVDBG* record, const char* text) {
  FAULTLOG_MARK_FUNCTION("QVdbg_SetObjectAsCurrentOne()");
  LibraryState& library = Library();
  // A record that is already current keeps its tree, and the text argument is not looked at. A
  // caller with another text has to drop the tree first, as QVdbg_SearchForSignatures does.
  if (record && record == library.CurrentRecord) FAULTLOG_RETURN(1);
  if (!record) PROCSTEP_RETURN_ERROR(kMsgNullRecord, 0);
  QVdbg_SelectOutputCallback(record->OutputFnVar);
  if (library.CurrentRecord) QVdbg_R7AvoCleanup_Callback();
  if (!QVdbg_DoParsing(record, text)) FAULTLOG_RETURN(0);
  const char* name = refuseCleanupCallback ? kRefusedCallbackName : kCleanupCallbackName;
  // When the library refuses the callback the record does not become current, yet its ParseInfo
  // keeps the tree. DropTreesBeforeParse releases it before the record's next parse.
  if (ParseForestDLL_InstallR7AvoCleanupFct(library.InstanceHandle, name) != 0)
    library.CurrentRecord = record;
  record->InstrNumbered = 0;
  // Instructions are numbered for the object's own text; a text passed in is parsed without
  // numbering.
  if (text) FAULTLOG_RETURN(1);
  FAULTLOG_RETURN(QVdbg_FixInstructionsNo(record));
}

int32_t QVdbg_DoParsing(sQVDBG* record, const char* text) {
  FAULTLOG_MARK_FUNCTION("QVdbg_DoParsing()");
  if (!record) PROCSTEP_RETURN_ERROR(kMsgNullRecord, 0);
  QVdbg_SelectOutputCallback(record->OutputFnVar);
  if (Tracing())
    TraceWithNames(text ? "QVdbg_DoParsing(...,Text) called for a test-session's text bound to object "
                          "'%s.%s.%s.%s'.\r\n"
                        : "QVdbg_DoParsing(...,NULL) called for the text of object '%s.%s.%s.%s'.\r\n",
                   *record);
  // Must come before the reset of the parse fields, which forgets the pointers without releasing
  // what they point to.
  DropTreesBeforeParse(record);
  // -1 marks a parse that has not reached the parser yet.
  record->ParseState = -1;
  record->ParseErrorPos1 = record->ParseErrorPos2 = record->ParseErrorPos3 = -1;
  QVdbg_ResetK7SQLfields(record);
  record->ParseResources = 1;
  SwitchMetaSqlOff(record->TSqlVersion);
  record->ParseState = 1;
  const char* parsed = text ? text : record->ObjectText;
  TSQLinfo& info = record->ParseInfo;
  // The parser's errors are recognised by how far its count in the fault log grows: 3 before and 5
  // after means two new ones, and state 2. Older errors do not affect the result.
  const int before = FaultLogDLL_GetErrorsCount(kParserSource, kAnySeverity);
  ParseForestDLL_AnalyzeTSQL(record->TSqlVersion, &info, nullptr, 0, parsed,
                             parsed ? static_cast<uint32_t>(strlen(parsed)) : 0, 2, 1, 1, 1, 0, 0, 0);
  const int after = FaultLogDLL_GetErrorsCount(kParserSource, kAnySeverity);
  record->ParseState = ParseStateOf(info, after > before);
  if (record->ParseState != 1) {
    record->ParseErrorPos1 = info.ParseErrorPos1;
    record->ParseErrorPos2 = info.ParseErrorPos2;
    record->ParseErrorPos3 = info.ParseErrorPos3;
  }
  // A clean state is not enough: without a tree root and a symbol table the parse counts as failed
  // and is released below.
  if (record->ParseState == 1 && record->ParseResources == 1 && info.TreeRoot && info.ParseSymbols) {
    record->ParseErrorPos1 = record->ParseErrorPos2 = record->ParseErrorPos3 = -1;
    FAULTLOG_RETURN(1);
  }
  // QVdbg_CleanSyntaxicTree does not delete the leaf and tree lists, and its final reset would
  // forget them, so a failed parse frees them here first.
  if (info.LeafList) {
    if (ParsecoreDLL_DelListOfLeaves(info.LeafList) != 1) record->ParseResources = 2;
    info.LeafList = nullptr;
  }
  if (info.TreeList) {
    if (TreeWalkDLL_DelListOfTrees(TreeWalkDLL_GetTsqlTreeId(), info.TreeList) != 1)
      record->ParseResources = 2;
    info.TreeList = nullptr;
  }
  QVdbg_CleanSyntaxicTree(record);
  FAULTLOG_RETURN(0);
}

// Releases what a parse holds and returns 0 if a part could not be released. A failure does not
// stop the remaining steps; ParseResources becomes 2 for a failed deletion and 3 for memory still
// in use, the later one winning.
int32_t QVdbg_CleanSyntaxicTree(sQVDBG* record) {
  FAULTLOG_MARK_FUNCTION("QVdbg_CleanSyntaxicTree()");
  if (!record) PROCSTEP_RETURN_ERROR(kMsgNullRecord, 0);
  QVdbg_SelectOutputCallback(record->OutputFnVar);
  if (Tracing()) TraceWithNames("QVdbg_CleanSyntaxicTree(...) called for object '%s.%s.%s.%s'.\r\n", *record);
  int32_t result = 1;
  TSQLinfo& info = record->ParseInfo;
  auto failed = [&](int32_t resources) {
    record->ParseResources = resources;
    result = 0;
  };
  if (record->InstrNumbered) {
    record->InstrNumbered = 0;
    // The slots point to nodes of the tree deleted below, so they are cleared before they can
    // dangle.
    if (record->InstrArray) memset(record->InstrArray, 0, kInstrSlots * sizeof(TSQL_ELT*));
  }
  if (info.CommentList && ParsecoreDLL_DelCommentList(info.CommentList) != 1) failed(2);
  if (info.TreeRoot && TreeWalkDLL_DeleteTree(TreeWalkDLL_GetTsqlTreeId(), info.TreeRoot) != 1) failed(2);
  if (info.ParseSymbols && SymStoreDLL_Delete(info.ParseSymbols) != 1) failed(2);
  const int32_t treeId = TreeWalkDLL_GetTsqlTreeId();
  if (TreeWalkDLL_GoodTreeHandlerNo(treeId)) TreeWalkDLL_FreeTreeHandler(treeId);
  for (int32_t handler : info.ParseMemHandlers) {
    if (!HeapKeepDLL_GoodMemHandlerNo(handler)) continue;
    // Checked after the tree and symbols have been deleted, so a balance other than 0 means memory
    // that was not given back. The handler is freed all the same.
    if (HeapKeepDLL_GetBalance(handler) != 0) failed(3);
    HeapKeepDLL_FreeMemoryHandler(handler);
  }
  ForgetAssociationLeaves(record);
  QVdbg_ResetK7SQLfields(record);
  FAULTLOG_RETURN(result);
}

}  // namespace procstep

using namespace procstep;

extern "C" int32_t QVdbg_GetParsingSentence(sQVDBG* record, int32_t* state, int32_t* position1,
                                            int32_t* position2, int32_t* position3, int32_t* resources) {
  FAULTLOG_MARK_FUNCTION("QVdbg_GetParsingSentence()");
  if (!record) PROCSTEP_RETURN_ERROR(kMsgNullRecord, 0);
  QVdbg_SelectOutputCallback(record->OutputFnVar);
  // Each output is optional; a null pointer skips that value.
  if (state) *state = record->ParseState;
  if (position1) *position1 = record->ParseErrorPos1;
  if (position2) *position2 = record->ParseErrorPos2;
  if (position3) *position3 = record->ParseErrorPos3;
  if (resources) *resources = record->ParseResources;
  FAULTLOG_RETURN(1);
}

extern "C" void QVdbg_R7AvoCleanup_Callback(void) {
  FAULTLOG_MARK_FUNCTION("QVdbg_R7AvoCleanup_Callback()");
  // Uninstalled first, so the library does not keep a callback for a tree that is about to go.
  ParseForestDLL_InstallR7AvoCleanupFct(nullptr, nullptr);
  LibraryState& library = Library();
  sQVDBG* current = library.CurrentRecord;
  if (!current) FAULTLOG_RETURN();
  if (!QVdbg_CleanSyntaxicTree(current)) PROCSTEP_RECORD(kMsgCleanupFailed);
  // Cleared even if the clean-up failed: its fields have been reset, so the record no longer has a
  // usable tree.
  library.CurrentRecord = nullptr;
  FAULTLOG_RETURN();
}
