// The host name from QV.ini or from the client identification dialog.
#include "host_name.h"

#include <win/kernel.h>

#include "login_dialogs.h"
#include "program_strings.h"
#include "session.h"
#include "settings.h"

namespace srvsetup {

bool EnsureHostName() {
  Session& session = TheSession();
  if (session.hostName.IsEmpty()) {
    SettingRead read = ReadSetting(kHostFile, kHostSection, kHostKey, "", 10, false);
    if (!read.problem.empty()) ::MessageBox(session.backdrop, read.problem.c_str(), kBoxCaption, MB_OK);
    session.hostName = read.value.c_str();
    if (session.hostName.IsEmpty()) {
      CClientIdDlg dialog(CWnd::FromHandle(session.backdrop));
      if (dialog.DoModal() == IDOK && !dialog.text().IsEmpty()) {
        session.hostName = dialog.text();
        std::string problem;
        // A damaged file is never rewritten; it was reported above.
        if (read.problem.empty() &&
            !WriteSetting(kHostFile, kHostSection, kHostKey, session.hostName, &problem))
          ::MessageBox(session.backdrop, problem.c_str(), kBoxCaption, MB_OK);
      }
    }
  }
  return !session.hostName.IsEmpty();
}

}  // namespace srvsetup
