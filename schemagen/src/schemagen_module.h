// What schemagen's five source files share: the module's process-wide
// state, its message numbers and the way a failure is recorded.
#pragma once

#include <faultlog/call_markers.h>
#include <schemagen/schemagen.h>
#include <win/kernel.h>

#include <cstdint>

namespace schemagen {

// Message numbers of schemagen's string table.
enum Message : int {
  kMsgInternal = 0,
  kMsgBadArgument = 1,
  kMsgInconsistentArguments = 2,
  kMsgNoMemory = 3,
  kMsgFreeFailed = 4,
  kMsgOverflow = 5,
  kMsgBadVersion = 6,
  kMsgIoError = 7,
  kMsgBusy = 8,
  kMsgBadScriptPart = 9,
  kMsgClientLibrary = 10,
  kMsgBadConnection = 11,
  kMsgBindFailed = 12,
  kMsgRequestRefused = 13,
  kMsgSendFailed = 14,
  kMsgNoResultSet = 15,
  kMsgExtraResultSet = 16,
  kMsgNoRow = 17,
  kMsgExtraRow = 18,
  kMsgCannotUseDatabase = 19,
  kMsgBadIndent = 20,
  kMsgMissingString = 21,
  kMsgStringTooLong = 22,
  kMsgBlankInName = 23,
  kMsgCannotGoBack = 24,
  kMsgFieldCount = 25,
  kMsgQualifiedName = 26,
  kMsgBadDependency = 27,
  kMsgNoSeparator = 28,
  kMsgRootKindChanged = 29,
  kMsgBadNature = 30,
  kMsgBadCardinality = 31,
  kMsgBadSubType = 32,
  kMsgRowcountBack = 33,
  kMsgRowcountZero = 34,
  kMsgUnsafeName = 35,
};

// Process-wide state of the module; one script or access at a time.
struct ModuleState {
  OutputCallback output = nullptr;  // kept until another one is given
  int32_t accessFree = 1;
  bool traceMarkers = false;
  bool queryEcho = false;
  bool sqlTrace = false;
  bool resultEcho = false;
  HostIdleCallback idle = nullptr;
  bool flusherBusy = false;
  int64_t firstTick = -1;  // tick of the first record ever flushed
  int32_t traceIndent = 0;
  int32_t attachCount = 0;
};

ModuleState& State();
// schemagen's module handle (its string table holds messages and templates).
HINSTANCE Module();

// Load and unload duties of the module (first attach, last detach).
void RunFirstAttachDuties();
void RunLastDetachDuties();

// Sends a text to the host's output function, when there is one.
void Output(const char* text, int32_t kind);

// Loads a line of a string-table run: the characters loaded, 0 when the id
// has no text.
int LoadLine(HINSTANCE module, int32_t id, char* buffer, int size);

}  // namespace schemagen

// Per source file: the faultlog registration and the message buffer into
// which failure texts are loaded.
#define SCHEMAGEN_SOURCE_FILE() \
  FAULTLOG_SOURCE_FILE();       \
  static char schemagenMessageBuffer[512]

// Records message `number` of schemagen's table as an error of the running
// function.
#define SCHEMAGEN_RECORD(number)                                                                           \
  FAULTLOG_RECORD_ERROR(number,                                                                            \
                        ::faultlog::LoadMessageText(::schemagen::Module(), number, schemagenMessageBuffer, \
                                                    static_cast<int>(sizeof schemagenMessageBuffer)))
