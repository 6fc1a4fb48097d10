// Module frame of bigtext: load and unload work, and the recorder of
// argument warnings into faultlog's error store.
#include <faultlog/fault_log.h>
#include <win/kernel.h>

#include <cstdio>
#include <new>
#include <optional>

#include "big_text_frame.h"
#include "big_text_messages.h"

namespace bigtext {

const char* const kSourcePath = __FILE__;

namespace {

constexpr int kMessageBufferSize = 512;

HINSTANCE g_module = nullptr;
int32_t g_currentMessageId = -1;
char g_messageBuffer[kMessageBufferSize];
std::optional<CMarkerDescription> g_fileMarker;
int32_t g_registration = 0;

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
  if (block &&
      (id < 0 || LoadString(g_module, static_cast<UINT>(id), g_messageBuffer, kMessageBufferSize) == 0))
    snprintf(g_messageBuffer, sizeof g_messageBuffer, "<Bad resource ID=%d>", id);
  HandRecord(block, line, id, g_messageBuffer);
}

void RecordWarningText(int line, int32_t errorNo, const char* text) {
  HandRecord(AllocateRecord(), line, errorNo, text);
}

}  // namespace bigtext

namespace {

__attribute__((constructor)) void BigTextLoad() {
  using namespace bigtext;
  g_fileMarker.emplace(0, kSourcePath, "<static>", 0);
  g_registration = FaultLogDLL_RegisterTowardsDll(kSourcePath);
  g_module = win::ModuleFromAddress(reinterpret_cast<const void*>(&BigTextLoad));
  win::RegisterStrings(g_module, kMessages, kMessageCount);
}

__attribute__((destructor)) void BigTextUnload() {
  using namespace bigtext;
  ReleaseModuleBuffers();
  g_fileMarker.reset();
}

}  // namespace
