// faultlog's process-wide objects, its exported functions and its load and
// unload work.
#include <faultlog/call_markers.h>
#include <faultlog/fault_log.h>
#include <faultlog/testing.h>

#include <cstdio>
#include <new>

#include "process_state.h"
#include "stack_dump.h"

namespace faultlog {
namespace {

constexpr int kStackDumpSize = 16384;
constexpr int kWarningSize = 256;
constexpr int kWarningSeverity = 2;

// Raw storage lets the first Store() call build the object, so source files that register during
// static initialization need no particular load order.
alignas(CErrorHandler) unsigned char storeSpace[sizeof(CErrorHandler)];
// Destroyed differs from NotBuilt so that a late Store() call gets null instead of building a
// second store.
enum class Life { NotBuilt, Alive, Destroyed };
Life storeLife = Life::NotBuilt;
// While set, CErrorHandler::GetError deletes the record handed out last and takes no new one.
bool detaching = false;
char stackDump[kStackDumpSize];

// Adds the store's warning about a path that no source file registered.
void WarnIfUnregistered(CErrorHandler& store, const char* path, const char* function, int errorNo) {
  if (path == nullptr || *path == '\0' || store.IsFileRegistered(path) != 0) return;
  char message[kWarningSize];
  // A long path is cut to fit; the message keeps at most 255 characters.
  std::snprintf(message, sizeof message,
                "Warning: File '%s' is not registered towards the errors handler yet.", path);
  auto* warning = new CErrorDescription(0, "error-handler", function, errorNo, message, kWarningSeverity);
  if (warning != nullptr && store.AddError(warning) == 0) delete warning;
}

}  // namespace

CErrorHandler* Store() {
  if (storeLife == Life::NotBuilt) {
    new (storeSpace) CErrorHandler();
    storeLife = Life::Alive;
  }
  return storeLife == Life::Alive ? reinterpret_cast<CErrorHandler*>(storeSpace) : nullptr;
}

bool IsDetaching() { return detaching; }

// The flag is cleared again so that the store goes on working when a test calls this in a running
// process.
void RunProcessDetachForTesting() {
  FaultLogDLL_TurnTraceOff();
  if (CErrorHandler* store = Store()) {
    detaching = true;
    store->GetError(nullptr, 15);
    detaching = false;
  }
}

namespace {

__attribute__((constructor)) void LoadFaultLog() {
  Store();
  Stack();
}

// The trace goes off first, so no trace function is called during the teardown. The store's life
// changes only after its destructor has run, and from then on the exported functions find no store
// and return 0 or null.
__attribute__((destructor)) void UnloadFaultLog() {
  RunProcessDetachForTesting();
  DestroyStack();
  if (storeLife == Life::Alive) Store()->~CErrorHandler();
  storeLife = Life::Destroyed;
}

}  // namespace
}  // namespace faultlog

// May run before or after LoadFaultLog, since registration builds the store if it is not there
// yet.
FAULTLOG_SOURCE_FILE();

using faultlog::Stack;
using faultlog::Store;

extern "C" {

int FaultLogDLL_RegisterTowardsDll(const char* path) {
  CErrorHandler* store = Store();
  return store != nullptr ? store->RegisterTowardsHanlder(path) : 0;
}

int FaultLogDLL_AddError(CErrorDescription* record) {
  CErrorHandler* store = Store();
  // A null record counts as stored and returns 1 while the store has a ring; otherwise it reaches
  // the delete below, which ignores null.
  if (store != nullptr && store->AddError(record) != 0) return 1;
  // The store owns every record handed to it: a refused one is not kept.
  delete record;
  return 0;
}

CErrorDescription* FaultLogDLL_GetError(const char* path, int mask) {
  CErrorHandler* store = Store();
  if (store == nullptr) return nullptr;
  // Comes before the search, so the warning is stored, and any error callback called, before a
  // record is taken out.
  faultlog::WarnIfUnregistered(*store, path, "FaultLogDLL_GetError()", 0);
  return store->GetError(path, mask);
}

int FaultLogDLL_GetErrorsCount(const char* path, int mask) {
  CErrorHandler* store = Store();
  if (store == nullptr) return 0;
  faultlog::WarnIfUnregistered(*store, path, "FaultLogDLL_GetErrorsCount()", -1);
  return store->GetErrorsCount(path, mask);
}

void FaultLogDLL_SetCallbackOnErrorFct(FaultLogErrorCallback callback) {
  if (CErrorHandler* store = Store()) store->SetCallbackOnErrorFct(callback);
}

FaultLogErrorCallback FaultLogDLL_GetCallbackOnErrorFct(void) {
  CErrorHandler* store = Store();
  return store != nullptr ? store->GetCallbackOnErrorFct() : nullptr;
}

// Returns the marker's own pointer, not a copy. With no marker pushed, the null ends up as the
// null function field of a record made by FAULTLOG_RECORD_ERROR.
const char* FaultLogDLL_GetTopMarkerText(void) {
  CMarkersStack* stack = Stack();
  CMarkerDescription* top = stack != nullptr ? stack->GetTopMarker() : nullptr;
  return top != nullptr ? top->GetText() : nullptr;
}

const char* FaultLogDLL_GetStackDump(void) {
  faultlog::RenderStackDump(Stack(), faultlog::stackDump, sizeof faultlog::stackDump);
  return faultlog::stackDump;
}

void FaultLogDLL_TurnTraceOn(FaultLogTraceFunction trace) {
  if (CMarkersStack* stack = Stack()) stack->TurnTraceOn(trace);
}

FaultLogTraceFunction FaultLogDLL_GetTraceFunction(void) {
  CMarkersStack* stack = Stack();
  return stack != nullptr ? stack->GetTraceFunction() : nullptr;
}

void FaultLogDLL_TurnTraceOff(void) {
  if (CMarkersStack* stack = Stack()) stack->TurnTraceOff();
}

}  // extern "C"
