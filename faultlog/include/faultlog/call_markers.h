// The call-marker convention that every source file and marked function of
// the SQL-side libraries follows.
//
// Per source file, once, at namespace scope:
//
//     FAULTLOG_SOURCE_FILE();
//
//   builds the file-level marker (line 0, the file's path, "<static>", not
//   pushed) and then registers the file with the error store, in that
//   order, while the library loads.
//
// Per marked function, as its first statement:
//
//     FAULTLOG_MARK_FUNCTION("dbcmd()");
//
//   builds the local marker `faultlogCallMarker` with the current line, the
//   file's name (cut from its path while compiling) and the text (the function's name followed by "()"); it
//   pushes itself, so the marker trace sees the entry, and its destruction
//   at scope exit pops it on every path.
//
// Every return of a marked function is written as
//
//     FAULTLOG_RETURN(value);     or     FAULTLOG_RETURN();
//
//   which records the line of the return in the marker first. A function
//   that runs to the end of its body keeps its return line equal to its
//   entry line.
//
// A failure becomes an error record of severity 1 whose function is the
// running function's marker text:
//
//     FAULTLOG_RECORD_ERROR(errorNo, faultlog::LoadMessageText(module, errorNo, buffer, sizeof buffer));
//     FAULTLOG_RETURN(failureValue);
//
//   or in one step FAULTLOG_RETURN_ERROR(errorNo, message, failureValue).
//   Code without a marker of its own records with faultlog::RecordError and
//   an explicit function text (such as "<unknown>").
#pragma once

#include <faultlog/fault_log.h>
#include <win/kernel.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace faultlog {

// Severity of every failure that the libraries record.
constexpr int kFailureSeverity = 1;

// Builds a severity-1 record and hands it to the store; a record that
// cannot be allocated is skipped. Returns 1 when the record was stored.
inline int RecordError(int line, const char* file, const char* function, int errorNo, const char* message) {
  auto* record = new CErrorDescription(line, file, function, errorNo, message, kFailureSeverity);
  if (record == nullptr) return 0;
  return FaultLogDLL_AddError(record);
}

// Loads message `id` of the module's string table into `buffer` (`size`
// bytes, cut to size-1 characters); a negative id or one without text
// gives "<Bad resource ID=id>". Returns `buffer`.
inline const char* LoadMessageText(HINSTANCE module, int id, char* buffer, int size) {
  if (id < 0 || LoadString(module, static_cast<UINT>(id), buffer, size) == 0) {
    char text[32];
    std::snprintf(text, sizeof text, "<Bad resource ID=%d>", id);
    if (size > 0) {
      size_t kept = std::min(std::strlen(text), static_cast<size_t>(size) - 1);
      std::memcpy(buffer, text, kept);
      buffer[kept] = '\0';
    }
  }
  return buffer;
}

}  // namespace faultlog

#define FAULTLOG_SOURCE_FILE()                                                               \
  [[maybe_unused]] static CMarkerDescription faultlogFileMarker(0, __FILE__, "<static>", 0); \
  [[maybe_unused]] static int faultlogFileRegistration = FaultLogDLL_RegisterTowardsDll(__FILE__)

#define FAULTLOG_MARK_FUNCTION(text) \
  CMarkerDescription faultlogCallMarker(__LINE__, ::faultlog::SourceName(__FILE__), text)

#define FAULTLOG_RETURN(...)                   \
  do {                                         \
    faultlogCallMarker.SetRetLineNo(__LINE__); \
    return __VA_ARGS__;                        \
  } while (0)

#define FAULTLOG_RECORD_ERROR(errorNo, message) \
  ::faultlog::RecordError(__LINE__, __FILE__, FaultLogDLL_GetTopMarkerText(), errorNo, message)

#define FAULTLOG_RETURN_ERROR(errorNo, message, ...) \
  do {                                               \
    FAULTLOG_RECORD_ERROR(errorNo, message);         \
    FAULTLOG_RETURN(__VA_ARGS__);                    \
  } while (0)
