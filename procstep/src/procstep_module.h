// What procstep's source files share: the per-process library state, the
// module handle, the message numbers and the way a failure is recorded.
#pragma once

#include <faultlog/call_markers.h>
#include <procstep/procstep.h>
#include <win/kernel.h>

#include <cstdint>

namespace procstep {

// Message numbers of procstep's string table that the code records.
enum Message : int {
  kMsgRetrofitNotInitialised = 0,
  kMsgRetrofitClientLibrary = 1,
  kMsgRetrofitNoMemory = 2,
  kMsgRetrofitMiscellaneous = 3,
  kMsgRetrofitUnknown = 4,
  kMsgClientLibrary = 5,
  kMsgBadConnection = 6,
  kMsgRequestFailed = 8,
  kMsgNoAccessRights = 14,
  kMsgSwitchBackFailed = 15,
  kMsgCalleeFailed = 16,
  kMsgBadArgument = 17,
  kMsgExclusivity = 18,
  kMsgInconsistentArguments = 19,
  kMsgBadVersion = 24,
  kMsgBadTSqlCase = 25,
  kMsgNotGlobalName = 20,
  kMsgNoMemory = 21,
  kMsgFreeFailed = 22,
  kMsgNullRecord = 33,
  kMsgNoRamHandler = 34,
  kMsgRamHandlerRelease = 35,
  kMsgNoSymbolTable = 47,
  kMsgUnknownConnection = 48,
  kMsgEnumOtherRecord = 49,
  kMsgEnumNullEntry = 50,
  kMsgEnumNoFreeEntry = 51,
  kMsgEnumBadEntry = 52,
  kMsgEnumBadCommand = 53,
  kMsgNoLetter = 60,
  kMsgStillBound = 66,
  kMsgStillMapped = 67,
  kMsgSymbolManagement = 68,
  kMsgBindKindMismatch = 69,
  kMsgBrokenMapChain = 71,
  kMsgMapRefused = 72,
  kMsgMapOntoItself = 73,
  kMsgAlreadyOwnsValue = 74,
  kMsgUnmapFromItself = 75,
  kMsgNoTableId = 81,
  kMsgNoDatabaseRights = 82,
  kMsgTooManyTriggers = 84,
  kMsgTwoTimestamps = 86,
  kMsgUdtWithLength = 89,
  kMsgBindCountNegative = 90,
  kMsgMapCountNegative = 91,
  kMsgUnknownSymbol = 92,
  kMsgOtherConnection = 94,
  // The loaded tree, its searches and stepping into.
  kMsgOverflow = 23,
  kMsgFieldsNotRead = 29,
  kMsgBadObjectName = 32,
  kMsgObjectCleanup = 40,
  kMsgNoPattern = 41,
  kMsgTreeWalkFailure = 42,
  kMsgUnexpectedLabel = 44,
  kMsgUnexpectedLeaf = 46,
  kMsgCleanupFailed = 54,
  kMsgCellsNotBuilt = 62,
  kMsgSignatureMismatch = 63,
  kMsgGlobVarUnlisted = 76,
  kMsgNoInstrArray = 93,
  kMsgTextOrImage = 101,
  kMsgTooManyArguments = 107,
  kMsgParamLooksGlobal = 108,
  kMsgLocalLooksGlobal = 109,
  kMsgDefaultAsDefault = 121,
  kMsgDefaultDeclared = 122,
  kMsgOutputNotVariable = 126,
  kMsgValueNotVisible = 127,
  kMsgPositionAfterName = 128,
  kMsgTableMissing = 129,
  kMsgTableExists = 130,
  // The token writer.
  kMsgDiscardedLeaf = 55,
  kMsgUnknownLeaf = 56,
  kMsgWriterNotInstalled = 58,
  kMsgWritersNotRestored = 59,
  kMsgNotSubstitutable = 65,
  kMsgLogicalTableCase = 87,
  kMsgUpdateTermsUnevaluated = 102,
  kMsgLogicalTableModified = 103,
  kMsgUdtCacheNotCreated = 134,
  kMsgUdtCacheCleanup = 135,
  kMsgInstructionIgnored = 137,
  kMsgValueNotVisibleForRowCount = 138,
};

// Number of a memory handler that is not allocated.
constexpr int32_t kNoHandler = -1;
// Size of LoadDirectory, terminator included.
constexpr size_t kDirectorySize = 260;

// The per-process library state. It is trivially destructible and so never
// destroyed: the forced closing at unload finds it alive.
struct LibraryState {
  int32_t AttachCount = 0;
  HINSTANCE InstanceHandle = nullptr;
  char LoadDirectory[kDirectorySize] = {};
  int32_t OpenCount = 0;
  int32_t TraceFlag = 0;
  int32_t ForeignTrace = 0;
  int32_t TestSwitch = 0;
  int32_t SymbolsRamHandler = kNoHandler;  // #1: symbol data and symbol tables
  int32_t CellsRamHandler = kNoHandler;    // #2: step-into cells
  int32_t UdtRamHandler = kNoHandler;      // #3: the user-datatype cache
  // procstep installed its own marker trace and has not removed it yet.
  bool OwnTraceInstalled = false;
  // The record whose syntax tree is loaded.
  sQVDBG* CurrentRecord = nullptr;
};

LibraryState& Library();

// The module whose string table holds procstep's messages.
HINSTANCE Module();

// Records message `number` as a failure of `function` at `line` of `file`,
// its text loaded into `buffer` (512 bytes), and writes the pending records
// to the host at once.
void RecordMessage(int line, const char* file, const char* function, int number, char* buffer);

}  // namespace procstep

// Per source file: the faultlog registration and the buffer into which
// message texts are loaded.
#define PROCSTEP_SOURCE_FILE() \
  FAULTLOG_SOURCE_FILE();      \
  [[maybe_unused]] static char procstepMessageBuffer[512]

// Records message `number` as a failure of the running function and
// flushes it to the host.
#define PROCSTEP_RECORD(number) \
  ::procstep::RecordMessage(__LINE__, __FILE__, FaultLogDLL_GetTopMarkerText(), number, procstepMessageBuffer)

// Records the message and returns `value` from the marked function.
#define PROCSTEP_RETURN_ERROR(number, ...) \
  do {                                     \
    PROCSTEP_RECORD(number);               \
    FAULTLOG_RETURN(__VA_ARGS__);          \
  } while (0)
