// Whether a piece of T-SQL holds a statement of given kinds: the piece is
// parsed on its own and searched with the host's labels.
#include <treewalk/treewalk.h>

#include "dbg_misc.h"
#include "dbg_tree.h"
#include "procstep_module.h"

// Parses a text on a record's behalf, runs a pattern search over the tree, and reports through a
// file-wide flag whether an element matched. The search saves the pattern active before it and
// puts it back afterwards. The record's own tree is given up on the way and is not loaded again,
// so later work on it needs a new parse.
PROCSTEP_SOURCE_FILE();

namespace procstep {

namespace {

// Set by the callback when the search meets a match.
int32_t signatureFound = 0;

}  // namespace

}  // namespace procstep

using namespace procstep;

// A call without an element is answered by the shared helper according to its code; a call with
// one is a match, which signatureFound carries back to the search.
extern "C" int32_t QVdbg_SignatureMatch_Callback(TSQL_ELT* element, signed char code) {
  if (!element) return AnswerWithoutElement(code);
  signatureFound = 1;
  return 0;
}

extern "C" int32_t QVdbg_SearchForSignatures(sQVDBG* record, const char* text, int32_t* found, int32_t mode,
                                             const uint32_t* labels, const uint32_t* labels2) {
  FAULTLOG_MARK_FUNCTION("QVdbg_SearchForSignatures()");
  if (!record) PROCSTEP_RETURN_ERROR(kMsgNullRecord, 0);
  QVdbg_SelectOutputCallback(record->OutputFnVar);
  if (!found) PROCSTEP_RETURN_ERROR(kMsgBadArgument, 0);
  *found = 0;
  // An empty text holds no statement: the search succeeds with found at 0.
  if (!text || !*text) FAULTLOG_RETURN(1);
  // Without this, QVdbg_SetObjectAsCurrentOne would return at once for the current record and the
  // search would run over the object's tree, not the text's.
  if (record == Library().CurrentRecord) QVdbg_R7AvoCleanup_Callback();
  if (!QVdbg_SetObjectAsCurrentOne(record, text)) FAULTLOG_RETURN(0);

  int32_t result = 1;
  TSQL_ELT* root = record->ParseInfo.TreeRoot;
  const int32_t treeId = TreeWalkDLL_GetTsqlTreeId();
  TREEWALK_PatternParms saved{};
  const bool hasPattern = root && TreeWalkDLL_GetCurrentPattern(treeId, nullptr) == 1;
  bool hasSaved = false;
  if (!root) {
    PROCSTEP_RECORD(kMsgCalleeFailed);
    result = 0;
  } else if (hasPattern && TreeWalkDLL_GetCurrentPattern(treeId, &saved) != 1) {
    PROCSTEP_RECORD(kMsgNoPattern);
    result = 0;
  } else {
    hasSaved = hasPattern;
    signatureFound = 0;
    const int32_t installed = TreeWalkDLL_InstallMultiplePatternsSearch(
        treeId, Library().InstanceHandle, "QVdbg_SignatureMatch_Callback", mode, labels, labels2, nullptr);
    if (installed == 0) {
      signatureFound = 0;
      result = 0;
    } else {
      const int32_t run = TreeWalkDLL_ExecuteSearchings(treeId, root);
      *found = signatureFound;
      signatureFound = 0;
      TreeWalkDLL_FinishPatternSearch(treeId);
      // An installation answer other than 0 or 1 still lets the search run and fill found, but the
      // call returns 0.
      if (run == -1 || installed != 1) result = 0;
    }
  }
  if (hasSaved) TreeWalkDLL_ReplacePattern(treeId, &saved);
  QVdbg_R7AvoCleanup_Callback();
  FAULTLOG_RETURN(result);
}
