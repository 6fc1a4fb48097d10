// Module frame of bigtext: load and unload work, and the recorder of
// argument warnings into faultlog's error store.
#include <bigtext/testing.h>
#include <faultlog/call_markers.h>
#include <win/kernel.h>

#include <new>

#include "big_text_frame.h"
#include "big_text_messages.h"

namespace bigtext {

const char* const kSourcePath = __FILE__;

namespace {

constexpr int kMessageBufferSize = 512;

HINSTANCE g_module = nullptr;
int32_t g_currentMessageId = -1;
char g_messageBuffer[kMessageBufferSize];

// A record block on faultlog's heap; null when memory runs out.
void* AllocateRecord() { return CErrorDescription::operator new(sizeof(CErrorDescription)); }

// Builds the record in `block` and hands it to the store; a null block
// (a record that could not be had) is handed over as null and skipped.
void HandRecord(void* block, int line, int32_t errorNo, const char* text) {
  CErrorDescription* record = nullptr;
  if (block) record = ::new (block) CErrorDescription(line, kSourcePath, "<unknown>", errorNo, text, 1);
  FaultLogDLL_AddError(record);
}

}  // namespace

HINSTANCE ModuleHandle() { return g_module; }

void _hwarn(int line, int32_t id) {
  g_currentMessageId = id;
  void* block = AllocateRecord();
  if (block) faultlog::LoadMessageText(g_module, id, g_messageBuffer, kMessageBufferSize);
  HandRecord(block, line, id, g_messageBuffer);
}

void RunUnloadForTesting() { ReleaseModuleBuffers(); }

void RecordWarningText(int line, int32_t errorNo, const char* text) {
  HandRecord(AllocateRecord(), line, errorNo, text);
}

}  // namespace bigtext

FAULTLOG_SOURCE_FILE();

namespace {

__attribute__((constructor)) void BigTextLoad() {
  using namespace bigtext;
  g_module = win::ModuleFromAddress(reinterpret_cast<const void*>(&BigTextLoad));
  win::RegisterStrings(g_module, kMessages, kMessageCount);
}

__attribute__((destructor)) void BigTextUnload() {
  using namespace bigtext;
  ReleaseModuleBuffers();
}

}  // namespace
