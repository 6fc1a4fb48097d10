// The process-wide error store and call-marker stack.
//
// Every library of the SQL side records its failures as CErrorDescription
// records handed to FaultLogDLL_AddError; whoever writes the pending errors
// takes them back oldest first with FaultLogDLL_GetError. Marked functions
// push a CMarkerDescription on entry and pop it on exit, so the top of the
// stack names the running function. See <faultlog/call_markers.h> for the
// convention that every source file and marked function follows.
#pragma once

#include <faultlog/faultlog_export.h>

#include <cstddef>
#include <cstdint>

class CErrorDescription;
class CMarkerDescription;

namespace faultlog {

// A source file's name past the last '/' or '\' of its path, cut while
// compiling, so that a marker built from it scans nothing at run time.
struct SourceName {
  consteval explicit SourceName(const char* path) : name(path) {
    for (const char* p = path; *p != '\0'; ++p) {
      if (*p == '/' || *p == '\\') name = p + 1;
    }
  }
  const char* name;
};

}  // namespace faultlog

// Called with every record added to the store.
typedef void (*FaultLogErrorCallback)(CErrorDescription* record);
// Called with (marker, 1) right after each push and (top marker or null, 0)
// right before each pop.
typedef void (*FaultLogTraceFunction)(CMarkerDescription* marker, int pushed);

// One error record. Build it with the class's own operator new (which gives
// null when memory runs out, so the record is then skipped) and hand it to
// FaultLogDLL_AddError, which takes ownership.
class FAULTLOG_EXPORT CErrorDescription {
 public:
  // Copies every text; a null text or a failed copy leaves the field null.
  CErrorDescription(int line, const char* file, const char* function, int errorNo, const char* msg,
                    int severity);
  virtual ~CErrorDescription();
  CErrorDescription(const CErrorDescription&) = delete;
  CErrorDescription& operator=(const CErrorDescription&) = delete;

  // Allocation on faultlog's own heap; null when memory runs out.
  static void* operator new(size_t size) noexcept;
  static void operator delete(void* block) noexcept;

  // Lower-case stem of a path (directory and extension cut), newly
  // allocated on faultlog's heap; null for a null path or no memory.
  static char* AllocCleanedFileName(const char* path);

  // Tick count when the record was built.
  uint32_t GetTicksCount() const { return m_TicksCount; }
  // Sequence number; the first record of the process has 1.
  uint32_t GetTimeStamp() const { return m_TimeStamp; }
  // Source line of the failure.
  int GetLineNo() const { return m_LineNo; }
  // Cleaned source-file name, or null.
  const char* GetHostFile() const { return m_HostFile; }
  // Id of the process that built the record.
  uint32_t GetProcess() const { return m_Process; }
  // Function text (normally the top marker's), or null.
  const char* GetFunction() const { return m_Function; }
  // Message number of the creating library.
  int GetErrorNo() const { return m_ErrorNo; }
  // Message text, or null.
  const char* GetErrorMsg() const { return m_ErrorMsg; }
  // Severity bits: 1 for failures, 2 for the store's own warnings.
  int GetSeverity() const { return m_Severity; }

 private:
  static uint32_t m_StampCounter;

  uint32_t m_TicksCount;
  uint32_t m_TimeStamp;
  int m_LineNo;
  char* m_HostFile;
  uint32_t m_Process;
  char* m_Function;
  int m_ErrorNo;
  char* m_ErrorMsg;
  int m_Severity;
};

// The error store: a ring of records that doubles when full, the names of
// the registered source files and an optional error callback.
class FAULTLOG_EXPORT CErrorHandler {
 public:
  CErrorHandler();
  virtual ~CErrorHandler();
  CErrorHandler(const CErrorHandler&) = delete;
  CErrorHandler& operator=(const CErrorHandler&) = delete;

  // Stores the record (1), also 1 for null; 0 when it cannot be stored.
  int AddError(CErrorDescription* record);
  // Deletes the record handed out last, then takes out the oldest record
  // matching the path (null: any) and the severity mask (15: any).
  CErrorDescription* GetError(const char* path, int mask);
  // Number of records matching the path and the mask.
  int GetErrorsCount(const char* path, int mask);
  // Stores the cleaned name of a source file: 1, or 0 for a null or empty
  // path or no memory.
  int RegisterTowardsHanlder(const char* path);
  // 1 when the cleaned path was registered.
  int IsFileRegistered(const char* path);
  // Deletes every record (and with a non-zero flag every name) and starts
  // a fresh ring unless the store is being destroyed.
  void CleanHandler(int forgetNames);
  // 1 when an error callback is set.
  int DoCallbackOnError() const { return m_Callback != nullptr ? 1 : 0; }
  FaultLogErrorCallback GetCallbackOnErrorFct() const { return m_Callback; }
  void SetCallbackOnErrorFct(FaultLogErrorCallback callback) { m_Callback = callback; }

 private:
  int NextIndex(int& index) const;
  int PrevIndex(int& index) const;
  bool AllocateRing(int capacity);
  bool GrowRing();
  bool GrowNames();
  bool Matches(const CErrorDescription* record, const char* cleanedPath, int mask) const;
  void RemoveAt(int index);

  int m_Destroying = 0;
  int m_Capacity = 0;
  int m_OldestIndex = 0;
  int m_NewestIndex = -1;
  int m_Count = 0;
  CErrorDescription** m_RingA = nullptr;
  CErrorDescription** m_RingB = nullptr;
  CErrorDescription** m_Ring = nullptr;
  char** m_Names = nullptr;
  int m_NamesCount = 0;
  int m_NamesCapacity = 0;
  FaultLogErrorCallback m_Callback = nullptr;
  CErrorDescription* m_HandedOut = nullptr;
};

// One call marker. It keeps its path and text by pointer: both must outlive
// it (pass literals). Built with push 1 it pushes itself and pops itself at
// destruction; a marker whose push failed pops nothing.
class FAULTLOG_EXPORT CMarkerDescription {
 public:
  CMarkerDescription(int line, const char* file, const char* text, int push);
  // A marker that pushes itself, its file name already cut; built inline in
  // the caller, so it adds no name to any library's interface.
  __attribute__((visibility("hidden")))
  CMarkerDescription(int line, faultlog::SourceName file, const char* text);
  virtual ~CMarkerDescription();
  CMarkerDescription(const CMarkerDescription&) = delete;
  CMarkerDescription& operator=(const CMarkerDescription&) = delete;

  // The part of the path past its last '/' or '\'; null for null.
  static const char* RemovePath(const char* path);

  int GetLineNo() const { return m_LineNo; }
  // Line of the return being taken; the entry line until set.
  int GetRetLineNo() const { return m_RetLineNo; }
  void SetRetLineNo(int line) { m_RetLineNo = line; }
  const char* GetHostFile() const { return m_HostFile; }
  int GetPushed() const { return m_Pushed; }
  const char* GetText() const { return m_Text; }

 private:
  int m_LineNo;
  int m_RetLineNo;
  const char* m_HostFile;
  int m_Pushed;
  const char* m_Text;
  bool m_PopOnDestruction = false;
};

// The stack of call markers; it does not own them.
class FAULTLOG_EXPORT CMarkersStack {
 public:
  CMarkersStack();
  virtual ~CMarkersStack();
  CMarkersStack(const CMarkersStack&) = delete;
  CMarkersStack& operator=(const CMarkersStack&) = delete;

  // 1 when pushed or for null; 0 without an array or when it cannot grow.
  int PushMarker(CMarkerDescription* marker);
  // The marker taken off the top, or null when the stack is empty.
  CMarkerDescription* PopMarker();
  CMarkerDescription* GetTopMarker() const { return GetMarker(0); }
  // Marker at `depth` below the top (0 is the top), or null.
  CMarkerDescription* GetMarker(int depth) const;
  int GetCount() const { return m_Count; }
  // Empties the stack and starts a fresh array; the trace function stays.
  void CleanStack();
  int TraceModeTurned() const { return m_Trace != nullptr ? 1 : 0; }
  void TurnTraceOn(FaultLogTraceFunction trace) { m_Trace = trace; }
  void TurnTraceOff() { m_Trace = nullptr; }
  FaultLogTraceFunction GetTraceFunction() const { return m_Trace; }

 private:
  bool AllocateArray(int capacity);
  bool GrowArray();

  int m_Capacity = 0;
  int m_Count = 0;
  CMarkerDescription** m_ArrayA = nullptr;
  CMarkerDescription** m_ArrayB = nullptr;
  CMarkerDescription** m_Array = nullptr;
  FaultLogTraceFunction m_Trace = nullptr;
};

extern "C" {

// ---- error store ---------------------------------------------------------
// Registers a source file under its cleaned name: 1, or 0 for a null or
// empty path or no memory.
FAULTLOG_EXPORT int FaultLogDLL_RegisterTowardsDll(const char* path);
// Hands a record to the store, which owns it from then on: 1 when stored
// (also for null, which stores nothing), 0 when it could not be stored (the
// record is then deleted).
FAULTLOG_EXPORT int FaultLogDLL_AddError(CErrorDescription* record);
// Takes out the oldest record of the source file (null: any) whose severity
// meets the mask (15: any), or null. It deletes the record handed out by the
// previous call; the one returned stays valid until the next call. An
// unregistered path first adds a warning record of severity 2.
FAULTLOG_EXPORT CErrorDescription* FaultLogDLL_GetError(const char* path, int mask);
// Counts the matching records without removing any; an unregistered path
// first adds a warning record of severity 2.
FAULTLOG_EXPORT int FaultLogDLL_GetErrorsCount(const char* path, int mask);
// Sets (or with null removes) the error callback.
FAULTLOG_EXPORT void FaultLogDLL_SetCallbackOnErrorFct(FaultLogErrorCallback callback);
// The error callback, or null.
FAULTLOG_EXPORT FaultLogErrorCallback FaultLogDLL_GetCallbackOnErrorFct(void);

// ---- marker stack --------------------------------------------------------
// Pushes a marker: 1 when pushed or for null, 0 when the stack cannot hold it.
FAULTLOG_EXPORT int FaultLogDLL_PushMarker(CMarkerDescription* marker);
// Pops the top marker, or gives null on an empty stack.
FAULTLOG_EXPORT CMarkerDescription* FaultLogDLL_PopMarker(void);
// Text of the top marker, or null when the stack is empty.
FAULTLOG_EXPORT const char* FaultLogDLL_GetTopMarkerText(void);
// The stack as text, in a static buffer valid until the next call.
FAULTLOG_EXPORT const char* FaultLogDLL_GetStackDump(void);
// Installs the marker-trace function, replacing any other.
FAULTLOG_EXPORT void FaultLogDLL_TurnTraceOn(FaultLogTraceFunction trace);
// The installed marker-trace function, or null.
FAULTLOG_EXPORT FaultLogTraceFunction FaultLogDLL_GetTraceFunction(void);
// Removes the marker-trace function.
FAULTLOG_EXPORT void FaultLogDLL_TurnTraceOff(void);

}  // extern "C"

inline CMarkerDescription::CMarkerDescription(int line, faultlog::SourceName file, const char* text)
    : m_LineNo(line), m_RetLineNo(line), m_HostFile(file.name), m_Pushed(1), m_Text(text) {
  m_PopOnDestruction = FaultLogDLL_PushMarker(this) == 1;
}
