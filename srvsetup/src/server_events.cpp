// Server handlers: filtering of harmless messages, the data-space and
// log-space reactions, and one log line per event.
#include "server_events.h"

#include <pageout/pageout.h>
#include <win/kernel.h>
#include <win/user.h>

#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "log_full_dialog.h"
#include "messages_window.h"
#include "program_strings.h"
#include "server_kind.h"
#include "session.h"
#include "sql_calls.h"

namespace srvsetup {
namespace {

// The handlers' text block, one line at a time.
std::array<char, kHandlerLineLimit + 1>& LineBuffer() {
  static std::array<char, kHandlerLineLimit + 1> buffer{};
  return buffer;
}

// The result points into the one shared buffer, so the next call overwrites it; use it up before
// formatting again. A longer text is cut at the buffer's size.
const char* FormatLine(const char* format, ...) {
  auto& buffer = LineBuffer();
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer.data(), buffer.size(), format, args);
  va_end(args);
  return buffer.data();
}

bool StartsWith(const char* text, const char* prefix) {
  return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// Matches by the start of the text. The two notices about missing text are hidden under any
// number, the four others only when the number is 0.
bool HiddenMessage(const char* text, DBINT number) {
  if (StartsWith(text, "There is no text for object") || StartsWith(text, "Pas de texte pour l'objet"))
    return true;
  if (number == 0)
    for (const char* prefix : {"Rule bound to", "The message has been inserted.", "<arg1>", "Type added."})
      if (StartsWith(text, prefix)) return true;
  return false;
}

void AddRecord(const char* line, int severity, DBINT number, DBPROCESS* connection, bool shown) {
  if (CMessagesWnd* window = MessagesWindow()) window->AddMessage(line, severity, number, connection, shown);
}

// Does not return, so in SegmentFull only a full log gets past the call.
[[noreturn]] void DataSpaceEnd() {
  ::MessageBox(TheSession().backdrop,
               "You have run out of data space. Also the install failed and the server side install programm "
               "will be halted",
               kBoxCaption, MB_OK | MB_ICONERROR);
  AbortInstall();
}

void RunLogFullDialog(const char* text, DBINT number) {
  CLogFullDlg dialog(text, number, CWnd::FromHandle(TheSession().backdrop));
  dialog.DoModal();
}

void SegmentFull(const char* text, int state, DBINT number) {
  const int kind = CurrentServerKind();
  // Microsoft servers are judged by '8' in the text, other servers by state 1; either way a match
  // ends the install and the rest opens the log dialog.
  const bool dataSpace = IsMicrosoftKind(kind) ? std::strstr(text, "'8'") != nullptr : state == 1;
  if (dataSpace) DataSpaceEnd();
  RunLogFullDialog(text, number);
  if (HWND active = ::GetActiveWindow()) ::InvalidateRect(active, nullptr, TRUE);
  if (TheSession().backdrop) ::InvalidateRect(TheSession().backdrop, nullptr, TRUE);
  Events().spaceWarning = true;
}

}  // namespace

ServerEvents& Events() {
  static ServerEvents events;
  return events;
}

int OnServerError(DBPROCESS* connection, int severity, int errorNumber, const char* text) {
  ServerEvents& events = Events();
  // Recorded before the capture and mute tests, so lastError is set even for an error that is not
  // shown.
  events.lastError = errorNumber;
  if (!text) text = "";
  if (events.capture) {
    prn_AddText(text);
    return 2;
  }
  if (!events.muteNextError && !events.muted)
    AddRecord(FormatLine("SQL error: %s (sev %d, MsgNo %d)", text, severity, errorNumber), severity,
              errorNumber, connection, true);
  // The mute lasts for one error, whether or not that error would have been shown; a captured one
  // returns earlier and leaves the flag set.
  events.muteNextError = false;
  return 2;
}

int OnServerMessage(DBPROCESS* connection, DBINT messageNumber, int state, int severity, const char* text,
                    int line) {
  ServerEvents& events = Events();
  events.lastMessage = messageNumber;
  if (!text) text = "";
  if (events.capture) {
    prn_AddText(text);
    return 0;
  }
  bool shown = !HiddenMessage(text, messageNumber);
  if (std::strstr(text, "sysdepends") || std::strstr(text, "Sysdepends")) {
    shown = false;
    // The message itself is recorded as not shown, and the next uncaptured error to reach
    // OnServerError gets no record.
    events.muteNextError = true;
  }
  const char* warning = "SQL warning: %s (sev %d, MsgNo %ld, lineNo %d)";
  const char* formatted = nullptr;
  switch (messageNumber) {
    case 0:
      formatted = FormatLine("SQL message: %s", text);
      break;
    case 18406:
      // Hides this message as well, since muted is tested again when the record is added below.
      events.muted = true;
      formatted = FormatLine("SQL message: %s", text);
      break;
    case 5018:
      events.spaceWarning = true;
      break;
    case 1105:
      SegmentFull(text, state, messageNumber);
      break;
    case 7415:
      RunLogFullDialog(text, messageNumber);
      break;
    default:
      break;
  }
  // Formatted after the switch, so lines written to the shared buffer while a dialog runs there
  // cannot replace this one.
  if (!formatted) formatted = FormatLine(warning, text, severity, static_cast<long>(messageNumber), line);
  // A hidden message is still passed on, with shown false.
  AddRecord(formatted, severity, messageNumber, connection, shown && !events.muted);
  return 0;
}

void InstallServerHandlers() {
  // A static local is initialised once, so later calls do not set the handlers again.
  static const bool installed = Sql().setCallbackHandlers(&OnServerError, &OnServerMessage, 0, 0) != 0;
  (void)installed;
}

}  // namespace srvsetup
