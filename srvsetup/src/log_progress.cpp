// One progress line.
#include "log_progress.h"

#include <win/user.h>

#include "messages_window.h"
#include "session.h"

namespace srvsetup {

// Each target is optional: without a messages window nothing is recorded there, and the progress
// label is updated independently of it.
void LogProgress(const char* text) {
  if (CMessagesWnd* window = MessagesWindow()) {
    window->AddLine(text);
    window->AddMessage(text, 0, 0, nullptr, FALSE);
  }
  if (HWND label = TheSession().progressLabel) ::SetWindowText(label, text);
}

}  // namespace srvsetup
