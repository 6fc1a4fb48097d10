// Recording failures, the error flusher, the output-function selection,
// remark lines and the marker trace.
#include "dbg_misc.h"

#include <bigtext/bigtext.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "procstep_module.h"

// Carries failures, remarks and trace lines to the output function of the host. One static state
// holds the selected function and the line buffers, so an entry point selects its record's
// function before anything is reported. A recorded failure is sent at once by draining the log,
// and a busy flag keeps the drain from entering itself when the host's function causes another
// failure. Without a function, lines are dropped and drained failures are lost.
PROCSTEP_SOURCE_FILE();

namespace procstep {

namespace {

constexpr size_t kTraceLineSize = 1024;
// A drain never takes more records than this in one run, so that an output
// function that records a failure for every line cannot keep it going.
constexpr int kDrainLimit = 4096;
constexpr const char* kLeftoverWarning = "Warning: Errors handler still contain error(s).\r\n";

// The trace has its own line buffer, so a marker traced between a FormatLine and the use of its
// result does not overwrite that result.
struct ReportState {
  OutputCallback output = nullptr;
  OutputCallback* selected = nullptr;
  bool busy = false;
  int32_t traceDepth = 0;
  char line[kLineBufferSize] = {};
  char traceLine[kTraceLineSize] = {};
};

// Trivially destructible, so never destroyed: the closing forced at unload
// still reports through it.
constinit ReportState report;

ReportState& Report() { return report; }

const char* OrNone(const char* text) { return text ? text : "<none>"; }

}  // namespace

// The buffer must hold at least 512 characters. If a drain is already running, the new record
// stays in the log for that drain's loop to take.
void RecordMessage(int line, const char* file, const char* function, int number, char* buffer) {
  faultlog::RecordError(line, file, function, number,
                        faultlog::LoadMessageText(Module(), number, buffer, 512));
  QVdbg_SendErrorMessages();
}

// The function is read from the variable once, when its address differs from the one selected
// last. Storing another function in the same variable has no effect until a different address is
// selected.
void QVdbg_SelectOutputCallback(OutputCallback* outputFnVar) {
  ReportState& report = Report();
  if (outputFnVar == report.selected) return;
  report.selected = outputFnVar;
  report.output = outputFnVar ? *outputFnVar : nullptr;
}

OutputCallback CurrentOutput() { return Report().output; }

void Output(const char* text, int32_t kind) {
  if (OutputCallback output = Report().output) output(text, kind);
}

// The result is valid until the next call, and a text too long for the buffer is cut. Two calls
// inside one SendRemark list would therefore both show the later line.
const char* FormatLine(const char* format, ...) {
  char* line = Report().line;
  va_list arguments;
  va_start(arguments, format);
  vsnprintf(line, kLineBufferSize, format, arguments);
  va_end(arguments);
  return line;
}

// Returns 1 after a drain, 0 when the log was empty, -1 when a drain is already running and -2
// when records remain after it.
int32_t QVdbg_SendErrorMessages() {
  FAULTLOG_MARK_FUNCTION("QVdbg_SendErrorMessages()");
  ReportState& report = Report();
  if (report.busy) FAULTLOG_RETURN(-1);
  report.busy = true;
  if (FaultLogDLL_GetErrorsCount(nullptr, 15) <= 0) {
    report.busy = false;
    FAULTLOG_RETURN(0);
  }
  int taken = 0;
  while (taken < kDrainLimit) {
    CErrorDescription* record = FaultLogDLL_GetError(nullptr, 15);
    if (!record) break;
    ++taken;
    // Without an output function the records are still taken, which empties the log.
    if (!report.output) continue;
    const unsigned long stamp = record->GetTimeStamp();
    const unsigned long ticks = record->GetTicksCount();
    const unsigned long process = record->GetProcess();
    if (record->GetFunction()) {
      FormatLine("ERROR %s: '%s' [ File %s (line %d), Stamp=(%lu,@%lu), Pss#=0x%08lx ]\r\n",
                 record->GetFunction(), OrNone(record->GetErrorMsg()), OrNone(record->GetHostFile()),
                 record->GetLineNo(), stamp, ticks, process);
    } else {
      FormatLine("ERROR '%s' [ File %s (line %d), Stamp=(%lu,@%lu), Pss#=0x%08lx ]\r\n",
                 OrNone(record->GetErrorMsg()), OrNone(record->GetHostFile()), record->GetLineNo(), stamp,
                 ticks, process);
    }
    // The host may send lines of its own meanwhile: send a copy.
    std::string sent(report.line);
    Output(sent.c_str(), kErrorLine);
  }
  if (FaultLogDLL_GetErrorsCount(nullptr, 15) > 0 && report.output) {
    // Sent while busy is still set, so a failure recorded by the host's function here does not
    // start another drain.
    Output(kLeftoverWarning, kErrorLine);
    report.busy = false;
    FAULTLOG_RETURN(-2);
  }
  report.busy = false;
  FAULTLOG_RETURN(1);
}

// A null marker resets the depth. An entry is printed before the depth grows and an exit after it
// shrinks, so both align: at depth 2 the entry is indented by 2 and leaves 3, and its exit returns
// to 2 and prints there.
void QVdbg_TraceMarker(CMarkerDescription* marker, int pushed) {
  ReportState& report = Report();
  if (!marker) {
    report.traceDepth = 0;
    return;
  }
  if (!report.output) return;
  const char* text = marker->GetText() ? marker->GetText() : "<unknown>";
  const char* file = marker->GetHostFile() ? _hstrlowerized(marker->GetHostFile()) : "<unknown>";
  if (!file) file = "<unknown>";
  if (pushed) {
    snprintf(report.traceLine, kTraceLineSize, "==>%*s%s %s @%d\r\n", static_cast<int>(report.traceDepth), "",
             text, file, marker->GetLineNo());
    ++report.traceDepth;
  } else {
    // An exit without a matching entry stays at depth 0. A negative width would make %*s pad again
    // as if it were positive.
    if (report.traceDepth == 0) report.traceDepth = 1;
    --report.traceDepth;
    const int width = static_cast<int>(report.traceDepth);
    // Equal line numbers mean that no separate return line was noted, which is shown as the end of
    // the body.
    if (marker->GetRetLineNo() == marker->GetLineNo())
      snprintf(report.traceLine, kTraceLineSize, "<==%*s%s %s @end-of-body\r\n", width, "", text, file);
    else
      snprintf(report.traceLine, kTraceLineSize, "<==%*s%s %s @%d\r\n", width, "", text, file,
               marker->GetRetLineNo());
  }
  report.output(report.traceLine, kPlainText);
}

const char* RemarkPrefixText(RemarkPrefix prefix) {
  switch (prefix) {
    case RemarkPrefix::kMessage:
      return "Debugger (message): ";
    case RemarkPrefix::kMessageSpaced:
      return "Debugger (message) : ";
    case RemarkPrefix::kWarning:
      return "Debugger (warning): ";
    case RemarkPrefix::kError:
      return "Debugger (error): ";
    case RemarkPrefix::kCodeWarning:
      return "Debugger (code-warning): ";
    case RemarkPrefix::kCodeError:
      return "Debugger (code-error): ";
    case RemarkPrefix::kPlain:
      return "Debugger: ";
    case RemarkPrefix::kNotice:
      return "Warning: ";
  }
  return "";
}

// False means that nobody could see the remark, and a caller such as ChooseVariant then records a
// message instead. Following lines are indented by the prefix's length, 10 spaces for "Debugger:
// ", and only the first line takes firstKind.
bool SendRemark(RemarkPrefix prefix, std::initializer_list<const char*> lines, int32_t firstKind) {
  if (!Report().output) return false;
  const char* head = RemarkPrefixText(prefix);
  const std::string indent(strlen(head), ' ');
  bool first = true;
  for (const char* line : lines) {
    std::string text = (first ? head : indent) + std::string(line ? line : "");
    Output(text.c_str(), first ? firstKind : kPlainText);
    first = false;
  }
  return true;
}

}  // namespace procstep
