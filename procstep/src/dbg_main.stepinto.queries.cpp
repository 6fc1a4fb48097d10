// The host's questions about the step-into decisions of the last step
// point: one field of the record each.
#include "dbg_misc.h"
#include "procstep_module.h"

// Hands the host the step-into fields as they stand, without analysing anything.
// QVdbg_GetNextStepPoints resets these fields and lets the analysis fill them, so the answers hold
// until its next call. The queries go through IntField or TextField, except the trigger one, which
// returns two values. Each selects the record's output callback once the record is known not to be
// null.
PROCSTEP_SOURCE_FILE();

using namespace procstep;

namespace {

// The int field of the record, 0 after message 33 for a null record.
int32_t IntField(sQVDBG* record, int32_t sQVDBG::*field) {
  // The 0 given for a null record looks the same as a plain "no"; only the recorded message tells
  // them apart.
  if (!record) {
    PROCSTEP_RECORD(kMsgNullRecord);
    return 0;
  }
  QVdbg_SelectOutputCallback(record->OutputFnVar);
  return record->*field;
}

// The text field of the record, null after message 33 for a null record.
template <size_t Size>
char* TextField(sQVDBG* record, char (sQVDBG::*field)[Size]) {
  if (!record) {
    PROCSTEP_RECORD(kMsgNullRecord);
    return nullptr;
  }
  QVdbg_SelectOutputCallback(record->OutputFnVar);
  // This points into the record itself, so the text changes at the next step point and the host
  // must not free it. Size is deduced, which lets buffers of different lengths share this code.
  return record->*field;
}

}  // namespace

extern "C" int32_t QVdbg_IsStepIntoAborted(sQVDBG* record) {
  FAULTLOG_MARK_FUNCTION("QVdbg_IsStepIntoAborted()");
  return IntField(record, &sQVDBG::StepIntoAborted);
}

extern "C" int32_t QVdbg_IsOnAnInsertExecute(sQVDBG* record) {
  FAULTLOG_MARK_FUNCTION("QVdbg_IsOnAnInsertExecute()");
  return IntField(record, &sQVDBG::OnInsertExecute);
}

extern "C" int32_t QVdbg_IsStepIntoSPallowed(sQVDBG* record) {
  FAULTLOG_MARK_FUNCTION("QVdbg_IsStepIntoSPallowed()");
  return IntField(record, &sQVDBG::StepIntoSPAllowed);
}

extern "C" char* QVdbg_GetCallableSPname(sQVDBG* record) {
  FAULTLOG_MARK_FUNCTION("QVdbg_GetCallableSPname()");
  return TextField(record, &sQVDBG::CallableSPName);
}

extern "C" char* QVdbg_GetCallableSPbase(sQVDBG* record) {
  FAULTLOG_MARK_FUNCTION("QVdbg_GetCallableSPbase()");
  return TextField(record, &sQVDBG::CallableSPBase);
}

extern "C" int32_t QVdbg_IsStepIntoTRallowed(sQVDBG* record, char** triggerList) {
  FAULTLOG_MARK_FUNCTION("QVdbg_IsStepIntoTRallowed()");
  if (!record) PROCSTEP_RETURN_ERROR(kMsgNullRecord, 0);
  QVdbg_SelectOutputCallback(record->OutputFnVar);
  // The list is handed out even when the answer is 0; after a failed lookup it reads "KO".
  if (!triggerList) PROCSTEP_RETURN_ERROR(kMsgBadArgument, 0);
  *triggerList = record->TriggerList;
  FAULTLOG_RETURN(record->StepIntoTRAllowed);
}

extern "C" char* QVdbg_GetModifiedTAname(sQVDBG* record) {
  FAULTLOG_MARK_FUNCTION("QVdbg_GetModifiedTAname()");
  return TextField(record, &sQVDBG::ModifiedTableName);
}

extern "C" char* QVdbg_GetFireableTRname(sQVDBG* record) {
  FAULTLOG_MARK_FUNCTION("QVdbg_GetFireableTRname()");
  return TextField(record, &sQVDBG::FireableTRName);
}

extern "C" char* QVdbg_GetFireableTRbase(sQVDBG* record) {
  FAULTLOG_MARK_FUNCTION("QVdbg_GetFireableTRbase()");
  return TextField(record, &sQVDBG::FireableTRBase);
}
