// The before, after and finish code of a record: pieces appended in place
// while they fit, the block otherwise replaced by one at least 16 KB larger,
// never beyond 1 MB.
#include "dbg_code.h"

#include <cstring>

#include "dbg_misc.h"
#include "procstep_module.h"

// Grows the before, after and finish texts of a record by appending to locked global blocks.
// QVdbg_AddEncapsulatingCode pairs each text with its piece, and Append either writes in place or
// moves the text to a larger block and stores the new handle, pointer and size in the record.
PROCSTEP_SOURCE_FILE();

namespace procstep {

namespace {

// One of the three texts of a record.
struct CodeText {
  // These are references into the record, so Append updates the record itself although it takes
  // the struct by value.
  HGLOBAL& handle;
  uint32_t& size;
  char*& text;
  const char* name;
};

// Unlocks and frees a block: true when both succeeded.
bool ReleaseBlock(HGLOBAL block) {
  // GlobalUnlock returns 0 both when the last lock goes and when it fails; only the last error
  // tells them apart, so it is cleared first.
  SetLastError(NO_ERROR);
  const bool unlocked = GlobalUnlock(block) == 0 && GetLastError() == NO_ERROR;
  return GlobalFree(block) == nullptr && unlocked;
}

bool Append(CodeText code, const char* piece) {
  FAULTLOG_MARK_FUNCTION("Append()");
  const size_t length = strlen(piece);
  const size_t used = code.text ? strlen(code.text) : 0;
  if (code.text && used + length + 1 < code.size) {
    memcpy(code.text + used, piece, length + 1);
    FAULTLOG_RETURN(true);
  }
  const size_t capacity = code.size;
  if (capacity + length >= kCodeSizeLimit) PROCSTEP_RETURN_ERROR(kMsgNoMemory, false);
  size_t step = length + 1 > kCodeGrowthStep ? length + 1 : kCodeGrowthStep;
  // The step stays large enough after this cut: the check above ensures capacity + length < limit,
  // so at least length + 1 bytes are added.
  if (capacity + step > kCodeSizeLimit) step = kCodeSizeLimit - capacity;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, capacity + step);
  char* text = block ? static_cast<char*>(GlobalLock(block)) : nullptr;
  if (!text) {
    if (block) GlobalFree(block);
    PROCSTEP_RETURN_ERROR(kMsgNoMemory, false);
  }
  // The text is copied while the old block is still locked, since unlocking may let the block
  // move.
  if (code.text) {
    memcpy(text, code.text, used + 1);
    SetLastError(NO_ERROR);
    if (GlobalUnlock(code.handle) != 0 || GetLastError() != NO_ERROR) {
      ReleaseBlock(block);
      PROCSTEP_RETURN_ERROR(kMsgFreeFailed, false);
    }
  }
  if (code.handle && GlobalFree(code.handle) != nullptr) {
    ReleaseBlock(block);
    PROCSTEP_RETURN_ERROR(kMsgFreeFailed, false);
  }
  code.handle = block;
  code.text = text;
  code.size = static_cast<uint32_t>(GlobalSize(block));
  if (Library().TraceFlag != 0)
    Output(
        FormatLine("QVdbg_AddEncapsulatingCode(): Allocated a new buffer size for '%s' T-SQL code = %lu\r\n",
                   code.name, static_cast<unsigned long>(code.size)),
        kErrorLine);
  memcpy(text + used, piece, length + 1);
  FAULTLOG_RETURN(true);
}

}  // namespace

int32_t QVdbg_AddEncapsulatingCode(sQVDBG* record, const char* before, const char* after,
                                   const char* finish) {
  FAULTLOG_MARK_FUNCTION("QVdbg_AddEncapsulatingCode()");
  if (!record) PROCSTEP_RETURN_ERROR(kMsgNullRecord, 0);
  QVdbg_SelectOutputCallback(record->OutputFnVar);
  const CodeText texts[] = {
      {record->BeforeCodeHandle, record->BeforeCodeSize, record->BeforeCode, "before"},
      {record->AfterCodeHandle, record->AfterCodeSize, record->AfterCode, "after"},
      {record->FinishCodeHandle, record->FinishCodeSize, record->FinishCode, "finish"},
  };
  // The order must match that of texts, as both are read with the same index.
  const char* pieces[] = {before, after, finish};
  for (int i = 0; i < 3; ++i)
    if (pieces[i] && *pieces[i] && !Append(texts[i], pieces[i])) FAULTLOG_RETURN(0);
  FAULTLOG_RETURN(1);
}

}  // namespace procstep
