// procstep's reporting channel: the current output function, the error
// flusher, remark lines about the debugged code and the marker trace.
#pragma once

#include <faultlog/fault_log.h>
#include <procstep/procstep.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace procstep {

// Kinds of the lines sent to the host.
enum OutputKind : int32_t { kPlainText = 0, kTraceLine = 1, kErrorLine = 2 };

// Size of the shared line buffer of error and remark lines.
constexpr size_t kLineBufferSize = 2048;

// Makes the function held at `outputFnVar` current, unless that address is
// the one selected already; null silences the library.
void QVdbg_SelectOutputCallback(OutputCallback* outputFnVar);
// The current output function, or null.
OutputCallback CurrentOutput();
// Sends a text to the current output function, when there is one.
void Output(const char* text, int32_t kind);

// Writes every pending error record to the host: 1 all taken, 0 none
// pending, -1 already running, -2 records still pending afterwards.
int32_t QVdbg_SendErrorMessages();

// faultlog's marker-trace function: an entry or exit line per marker.
void QVdbg_TraceMarker(CMarkerDescription* marker, int pushed);

// Formats into the shared line buffer, cut at its size; returns it.
const char* FormatLine(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The first words of a remark line.
enum class RemarkPrefix {
  kMessage,        // "Debugger (message): "
  kMessageSpaced,  // "Debugger (message) : "
  kWarning,        // "Debugger (warning): "
  kError,          // "Debugger (error): "
  kCodeWarning,    // "Debugger (code-warning): "
  kCodeError,      // "Debugger (code-error): "
  kPlain,          // "Debugger: "
  kNotice,         // "Warning: "
};

// The prefix text.
const char* RemarkPrefixText(RemarkPrefix prefix);

// Sends a remark: the prefix and the first line with `firstKind`, then each
// further line with kind 0 under the text after the prefix. Lines are sent
// as given (the caller writes their line ends). False, sending nothing,
// when no output function is selected.
bool SendRemark(RemarkPrefix prefix, std::initializer_list<const char*> lines,
                int32_t firstKind = kErrorLine);

}  // namespace procstep
