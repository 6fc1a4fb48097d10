// The interface procedure that runs a step's batch at the nesting level of
// the record, for the host to step into the procedure the batch calls, and
// the two questions about the object's cursors.
#include <cstring>
#include <string>

#include "dbg_misc.h"
#include "dbg_steptext.h"
#include "dbg_text.h"
#include "dbg_tree.h"
#include "procstep_module.h"

// Wraps the next step's batch in a CREATE PROC text that calls itself until it has reached the
// record's nesting level, and answers two questions about cursors. QVdbg_GetInterfaceSPtext gets
// the batch and its before and after code from QVdbg_GetNextStepText, and WriteInterface puts the
// procedure's head around the batch. On a failure the outputs are emptied together, so a caller
// gets either the whole set or nothing. The cursor questions return 1 for an answer obtained and
// put the answer itself in the output argument.
PROCSTEP_SOURCE_FILE();

namespace procstep {

namespace {

// The last three are also the signatures that QVdbg_GetFakeTRtext accepts.
constexpr int32_t kSteppableSignatures[] = {30038, 30066, 30025, 30043};

bool IsSteppable(int32_t signature) {
  for (int32_t steppable : kSteppableSignatures)
    if (signature == steppable) return true;
  return false;
}

constexpr const char* kTraceHeadings[] = {
    "GetInterfaceSPtext(): SP's text ============================================================\r\n",
    "GetInterfaceSPtext(): Before ===============================================================\r\n",
    "GetInterfaceSPtext(): After ================================================================\r\n",
};

// The procedure's head and the batch into the text: false after message 23.
bool WriteInterface(const sQVDBG* record, int32_t number, const char* batch, BoundedText& text) {
  const long n = number;
  if (!text.Add(FormatLine("CREATE PROC QVdbg_SP#%ld\r\nAS\r\n", n))) return false;
  // Each EXEC of itself raises @@nestlevel by one. For level 3 the calls at 1 and 2 only call
  // again and return, and the call at 3 runs the batch. Level 1 needs no guard, since a procedure
  // called from a batch already runs there.
  if (record->NestLevel > 1 &&
      !text.Add(FormatLine("IF ( @@nestlevel < %ld )\r\nBEGIN\r\n  EXEC QVdbg_SP#%ld\r\n  RETURN\r\nEND\r\n",
                           static_cast<long>(record->NestLevel), n)))
    return false;
  // The batch must not be empty, or the index below would fall before its start; the caller has
  // checked this.
  const size_t length = strlen(batch);
  // A line break is added only when the batch does not end in one.
  return text.Add(batch) && (batch[length - 1] == '\n' || text.Add("\r\n"));
}

}  // namespace

}  // namespace procstep

using namespace procstep;

extern "C" int32_t QVdbg_GetInterfaceSPtext(sQVDBG* record, int32_t number, char* buffer, uint32_t* flags,
                                            char** before, char** after) {
  FAULTLOG_MARK_FUNCTION("QVdbg_GetInterfaceSPtext()");
  if (!record) PROCSTEP_RETURN_ERROR(kMsgNullRecord, 0);
  QVdbg_SelectOutputCallback(record->OutputFnVar);
  if (!buffer) PROCSTEP_RETURN_ERROR(kMsgBadArgument, 0);
  buffer[0] = 0;
  auto handOutNothing = [&] {
    buffer[0] = 0;
    if (flags) *flags = 0;
    if (before) *before = nullptr;
    if (after) *after = nullptr;
  };
  // The outputs are emptied before the signature is tested, so a refusal leaves no old pointers or
  // flags with the caller.
  handOutNothing();
  if (!IsSteppable(record->Signature)) PROCSTEP_RETURN_ERROR(kMsgSignatureMismatch, 0);
  char* beforeCode = nullptr;
  char* afterCode = nullptr;
  // The caller's flags pointer goes straight to the step text builder, which is why a later
  // failure has to reset it.
  const char* batch = QVdbg_GetNextStepText(record, nullptr, &beforeCode, &afterCode, nullptr, flags, nullptr,
                                            nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  if (!batch || !*batch) {
    // An empty batch counts as a failure just as a null one does, and the flags and code obtained
    // with it are withdrawn.
    handOutNothing();
    PROCSTEP_RETURN_ERROR(kMsgCalleeFailed, 0);
  }
  BoundedText text{buffer, QVDBG_INTERFACE_SP_SIZE};
  if (!WriteInterface(record, number, batch, text)) {
    handOutNothing();
    FAULTLOG_RETURN(0);
  }
  // Handed out only once the whole procedure fits the buffer, so before and after code never come
  // without their procedure.
  if (before) *before = beforeCode;
  if (after) *after = afterCode;
  if (Library().TraceFlag != 0) TraceGeneratedTexts(kTraceHeadings, buffer, beforeCode, afterCode);
  FAULTLOG_RETURN(1);
}

extern "C" int32_t QVdbg_AreSomeCursorsAliased(sQVDBG* record, int32_t* aliased) {
  FAULTLOG_MARK_FUNCTION("QVdbg_AreSomeCursorsAliased()");
  if (!record) PROCSTEP_RETURN_ERROR(kMsgNullRecord, 0);
  QVdbg_SelectOutputCallback(record->OutputFnVar);
  if (!aliased) PROCSTEP_RETURN_ERROR(kMsgBadArgument, 0);
  *aliased = 0;
  // For these two versions the answer is 0 at once, and the current record is left as it was.
  if (record->TSqlVersion == 3 || record->TSqlVersion == 5) FAULTLOG_RETURN(1);
  // Must be read before the next call, which makes this record the current one and would turn the
  // answer into true.
  const bool wasCurrent = record == Library().CurrentRecord;
  if (!QVdbg_SetObjectAsCurrentOne(record, nullptr)) FAULTLOG_RETURN(0);
  int32_t count = AliasedNameCount();
  // The count taken above stands only if the record was already current; otherwise the
  // associations are rebuilt for it and the count is replaced.
  if (!wasCurrent && !QVdbg_RebuildAssocsTable(record, &count)) FAULTLOG_RETURN(0);
  *aliased = count > 0 ? 1 : 0;
  FAULTLOG_RETURN(1);
}

// Reads the record's own cursor count, so unlike the question above it does not change the current
// record.
extern "C" int32_t QVdbg_ExistsCursorsWithVars(sQVDBG* record, int32_t* exists) {
  FAULTLOG_MARK_FUNCTION("QVdbg_ExistsCursorsWithVars()");
  if (!record) PROCSTEP_RETURN_ERROR(kMsgNullRecord, 0);
  QVdbg_SelectOutputCallback(record->OutputFnVar);
  if (!exists) PROCSTEP_RETURN_ERROR(kMsgBadArgument, 0);
  *exists = record->CursorCount > 0 ? 1 : 0;
  FAULTLOG_RETURN(1);
}
