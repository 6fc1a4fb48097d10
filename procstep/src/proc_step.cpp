// The library's load and unload duties, its counted opening and closing,
// the three memory handlers with their leak dumps, and the accessors.
#include "proc_step.h"

#include <heapkeep/heap_keep.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "dbg_catalogue.h"
#include "dbg_cleanup.h"
#include "dbg_curs.h"
#include "dbg_misc.h"
#include "dbg_steptext.h"
#include "dbg_symb.h"
#include "dbg_tree.h"
#include "procstep_module.h"

// Runs the library's life in two counted layers that share a single LibraryState. Loading calls
// AttachProcess, which on the first attachment starts Retrofit and notes the load directory;
// unloading calls DetachProcess, which undoes this on the last detachment. Within that span the
// first QVdbg_OpenLibrary clears the working state and allocates the three memory handlers, and
// the last QVdbg_CloseLibrary releases what was built on them before freeing them. Openings still
// pending at unload are ended by one forced closing.
PROCSTEP_SOURCE_FILE();

namespace procstep {

namespace {

constexpr int32_t kHandlerSizing = 32;
// The base to which QVdbg_GetRAMusage adds what the handlers report.
constexpr int32_t kFixedRamUsage = 720752;
constexpr const char* kCaption = "PROC_STEP.DLL";
constexpr const char* kDirectoryFailed = "DllMain():GetCurrentDirectory()-failed/";
constexpr const char* kDirectoryTooLong = "DllMain():GetCurrentDirectory()-too-long/";

// Writable because QVdbg_HPSTR_ERROR returns a plain char*; each call gives the same address.
char hpstrError[] = "<HPSTR_ERROR>";

// The numbers of handlers #1, #2 and #3, in that order.
struct HandlerList {
  // Pointers into the LibraryState, not copies, so a loop over the list can store a new handler
  // number or reset it.
  int32_t* numbers[3];
  int32_t** begin() { return numbers; }
  int32_t** end() { return numbers + 3; }
};
HandlerList Handlers() {
  LibraryState& library = Library();
  return {{&library.SymbolsRamHandler, &library.CellsRamHandler, &library.UdtRamHandler}};
}

void ShowTestBanner() {
  // The banner goes to the selected output callback, or to a message box when there is none. An
  // opening must therefore select its callback before calling this.
  if (CurrentOutput()) {
    const std::string row(72, '#');
    Output(("\r\n" + row).c_str(), kErrorLine);
    Output("\r\n### PROC-STEP.DLL: WARNING: Patches for testing purpose are active !! ###", kErrorLine);
    Output(("\r\n" + row + "\r\n").c_str(), kErrorLine);
  } else {
    MessageBox(nullptr, "WARNING: Patches for testing purpose are active !!", kCaption,
               MB_OK | MB_ICONWARNING);
  }
}

// Removes procstep's marker trace when procstep installed it and it is
// still the installed one.
void RemoveOwnTrace() {
  LibraryState& library = Library();
  if (library.OwnTraceInstalled && FaultLogDLL_GetTraceFunction() == &QVdbg_TraceMarker)
    FaultLogDLL_TurnTraceOff();
  // Clearing the mark lets this run again at unload after a closing has already run it.
  library.OwnTraceInstalled = false;
}

// One number of 0 or more is enough for false, so the RAM queries answer -1 only when no handler
// is there at all.
bool AllHandlersNegative() {
  for (int32_t* handler : Handlers())
    if (*handler >= 0) return false;
  return true;
}

// Writes the leak report of a traced closing and tells the user where.
void DumpLeaks(int number, int32_t handler) {
  // The number runs from 1 to 3, so a name such as DBG_LEAK.#3 takes 12 bytes with its terminator.
  char fileName[16];
  snprintf(fileName, sizeof fileName, "DBG_LEAK.#%d", number);
  HeapKeepDLL_ReportCheks(handler, fileName);
  char text[160];
  snprintf(text, sizeof text,
           "Memory leaks found in PROC_STEP.DLL for RAM handler #%d.\r\nThey have been dumped in file %s.",
           number, fileName);
  MessageBox(nullptr, text, kCaption, MB_OK | MB_ICONWARNING);
}

}  // namespace

// Trivially destructible, so never destroyed: the closing forced at unload
// finds it alive.
constinit LibraryState library;

LibraryState& Library() { return library; }

HINSTANCE Module() {
  // Found from the address of one of the library's own functions, which gives this module and not
  // the host program. It is resolved on the first call, so it does not depend on AttachProcess
  // having run.
  static HINSTANCE module = win::ModuleFromAddress(reinterpret_cast<const void*>(&QVdbg_OpenLibrary));
  return module;
}

void FormLoadDirectory(char* out, const char* current, uint32_t result) {
  const char* fixed = nullptr;
  // The length is measured only after a success, and strnlen stops at the buffer's size even if no
  // terminator is found.
  size_t length = result != 0 && current ? strnlen(current, kDirectorySize) : 0;
  if (result == 0 || !current) {
    fixed = kDirectoryFailed;
  } else if (result >= kDirectorySize || length >= kDirectorySize) {
    fixed = kDirectoryTooLong;
  } else {
    const bool ends = length > 0 && current[length - 1] == '/';
    // Counts the slash still to be added. With 260 bytes, 258 characters without a slash fit (258
    // + 1 + terminator), 259 without one do not, and 259 that already end in a slash do.
    if (length + (ends ? 0 : 1) >= kDirectorySize) fixed = kDirectoryTooLong;
  }
  if (fixed) {
    // Both fixed texts end in a slash too, so the result has one in every case.
    snprintf(out, kDirectorySize, "%s", fixed);
    return;
  }
  memcpy(out, current, length);
  out[length] = 0;
  // The test for an empty text comes first, because out[length - 1] would lie before the buffer;
  // an empty directory becomes "/".
  if (length == 0 || out[length - 1] != '/') {
    out[length] = '/';
    out[length + 1] = 0;
  }
}

void ClearWorkingState() {
  // The record is only forgotten here, not released.
  Library().CurrentRecord = nullptr;
  ClearSearchState();
  ClearRegistry();
  ClearAssociations();
}

void AttachProcess() {
  LibraryState& library = Library();
  library.InstanceHandle = Module();
  // The handle is set at each attachment, the rest only at the first; DetachProcess counts down to
  // match.
  if (library.AttachCount++ != 0) return;
  Retrofit().InitLib();
  library.LoadDirectory[0] = 0;
  char current[kDirectorySize] = {};
  DWORD result = GetCurrentDirectory(kDirectorySize, current);
  FormLoadDirectory(library.LoadDirectory, current, result);
}

void DetachProcess() {
  LibraryState& library = Library();
  if (library.OpenCount != 0) {
    // Whatever the number of pending openings, a count of 1 makes the next closing the last: 3
    // becomes 1, the call takes it to 0 and the release runs.
    library.OpenCount = 1;
    QVdbg_CloseLibrary(nullptr);
  }
  RemoveOwnTrace();
  // The first test keeps the count from going below zero on a detachment without an attachment.
  // Retrofit is reset last, after the closing and the buffers.
  if (library.AttachCount > 0 && --library.AttachCount == 0) {
    // The all-null calls only release the catalogue result buffers.
    QVdbg_Get_TA_ColumnsAndTypes(nullptr, 0, nullptr, nullptr, nullptr);
    QVdbg_Get_UDTs_SystemDatatypes(nullptr, 0, nullptr, nullptr, nullptr);
    Retrofit().ResetLib();
  }
}

namespace {

__attribute__((constructor)) void LoadProcstep() { AttachProcess(); }

__attribute__((destructor)) void UnloadProcstep() { DetachProcess(); }

}  // namespace

}  // namespace procstep

using namespace procstep;

extern "C" int32_t QVdbg_OpenLibrary(OutputCallback* outputFnVar, int32_t trace, int32_t test) {
  LibraryState& library = Library();
  // Trace and test switches are taken from each opening, nested ones included, so the latest
  // caller's values hold.
  library.TraceFlag = trace;
  if (trace == 1) {
    // A trace function that is already installed is left in place. Only when there is none does
    // procstep install its own and mark it for RemoveOwnTrace.
    if (FaultLogDLL_GetTraceFunction()) {
      library.ForeignTrace = 1;
    } else {
      library.ForeignTrace = 0;
      FaultLogDLL_TurnTraceOn(&QVdbg_TraceMarker);
      library.OwnTraceInstalled = true;
    }
    QVdbg_TraceMarker(nullptr, 0);
  }
  FAULTLOG_MARK_FUNCTION("QVdbg_OpenLibrary()");
  library.TestSwitch = test;
  QVdbg_SelectOutputCallback(outputFnVar);
  if (library.TestSwitch != 0) ShowTestBanner();
  // Nested openings stop here with 1. The count rises before the work below, so a first opening
  // that returns 0 has been counted as well and needs its closing.
  if (library.OpenCount++ != 0) FAULTLOG_RETURN(1);
  ClearWorkingState();
  bool failed = false;
  for (int32_t* handler : Handlers()) {
    // A handler that still has a number is kept. A failed allocation does not end the loop, so
    // each missing handler records its own message.
    if (*handler != kNoHandler) continue;
    *handler = HeapKeepDLL_AllocMemoryHandler(kHandlerSizing);
    if (!HeapKeepDLL_GoodMemHandlerNo(*handler)) {
      PROCSTEP_RECORD(kMsgNoRamHandler);
      failed = true;
    }
  }
  if (!failed && !QVdbg_LabelIsInstruction(kEnterSet)) {
    PROCSTEP_RECORD(kMsgCalleeFailed);
    failed = true;
  }
  if (QVdbg_SetSymbolBasicType(nullptr, nullptr, nullptr) != 1) {
    PROCSTEP_RECORD(kMsgUdtCacheCleanup);
    failed = true;
  }
  FAULTLOG_RETURN(failed ? 0 : 1);
}

extern "C" int32_t QVdbg_CloseLibrary(OutputCallback* outputFnVar) {
  FAULTLOG_MARK_FUNCTION("QVdbg_CloseLibrary()");
  LibraryState& library = Library();
  // A closing without an opening succeeds and changes nothing.
  if (library.OpenCount == 0) FAULTLOG_RETURN(1);
  // With two openings the first closing goes from 2 to 1 and returns; its callback argument is not
  // used.
  if (--library.OpenCount > 0) FAULTLOG_RETURN(1);
  QVdbg_SelectOutputCallback(outputFnVar);
  // The current record's tree is its exit's to release: only the callback
  // is taken back from the syntax-tree library.
  library.CurrentRecord = nullptr;
  QVdbg_R7AvoCleanup_Callback();
  bool failed = false;
  if (QVdbg_BuildCleanupCode(nullptr, nullptr, 2) != 1) {
    PROCSTEP_RECORD(kMsgFreeFailed);
    failed = true;
  }
  // The registry and the datatype cache are released before the handlers, since whatever is still
  // allocated at the loop below counts as a leak.
  ReleaseRegistry();
  if (QVdbg_SetSymbolBasicType(nullptr, nullptr, nullptr) != 1) {
    PROCSTEP_RECORD(kMsgUdtCacheCleanup);
    failed = true;
  }
  int number = 1;
  for (int32_t* handler : Handlers()) {
    if (HeapKeepDLL_GoodMemHandlerNo(*handler)) {
      // The dump must come before the handler is freed, because it reads that handler's blocks; it
      // is made only when tracing is on.
      if (library.TraceFlag != 0 && HeapKeepDLL_GetBalance(*handler) != 0) DumpLeaks(number, *handler);
      if (HeapKeepDLL_FreeMemoryHandler(*handler) != 1) {
        PROCSTEP_RECORD(kMsgRamHandlerRelease);
        failed = true;
      }
      *handler = kNoHandler;
    }
    // Skipped handlers are counted too, so the number in a leak report names the position in the
    // list: #3 is the UdtRamHandler.
    ++number;
  }
  ClearWorkingState();
  RemoveOwnTrace();
  library.ForeignTrace = 0;
  // Reset only now, because the loop above still reads the trace flag.
  library.TraceFlag = 0;
  library.TestSwitch = 0;
  FAULTLOG_RETURN(failed ? 0 : 1);
}

extern "C" int32_t QVdbg_GetRAMusage(void) {
  FAULTLOG_MARK_FUNCTION("QVdbg_GetRAMusage()");
  if (AllHandlersNegative()) FAULTLOG_RETURN(-1);
  int32_t usage = kFixedRamUsage;
  // For example, handlers reporting 1000, 2000 and 500 give 720752 + 3500 = 724252.
  for (int32_t* handler : Handlers()) usage += HeapKeepDLL_RAMusage(*handler);
  FAULTLOG_RETURN(usage);
}

extern "C" int32_t QVdbg_GetRAMbalance(void) {
  FAULTLOG_MARK_FUNCTION("QVdbg_GetRAMbalance()");
  if (AllHandlersNegative()) FAULTLOG_RETURN(-1);
  // The sum covers handlers #1 and #2 only, while the test above looks at all three.
  FAULTLOG_RETURN(HeapKeepDLL_GetBalance(Library().SymbolsRamHandler) +
                  HeapKeepDLL_GetBalance(Library().CellsRamHandler));
}

// Writes no report and ignores its argument; the leak dumps are made by the last closing.
extern "C" void QVdbg_ReportLeaks(int32_t) { FAULTLOG_MARK_FUNCTION("QVdbg_ReportLeaks()"); }

extern "C" HINSTANCE QVdbg_GetDLLinstance(void) { return Library().InstanceHandle; }

extern "C" char* QVdbg_HPSTR_ERROR(void) { return hpstrError; }
