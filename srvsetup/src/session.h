// What every page shares: the current connection and its login texts, the
// workstation host name, the open connections and the background window.
#pragma once

#include <mfc/collections.h>
#include <mfc/string.h>
#include <win/gdi.h>
#include <win/types.h>

#include <functional>
#include <string>
#include <vector>

namespace srvsetup {

class CServerConnection;

struct Session {
  CString server, user, password;
  CString hostName;  // at most 10 characters
  CObList connections{10};
  CServerConnection* current = nullptr;
  HWND backdrop = nullptr;       // owner of the boxes shown without a parent
  HWND progressLabel = nullptr;  // the open progress dialog's label
  HFONT boldFont = nullptr;      // page titles
  HFONT lightFont = nullptr;     // every other control of a page
  bool safeMode = false;
  bool repositoryDataFile = false;
  char chosenServer[256] = {};
  // Settings that undo what the program switched on at the server, run on
  // the second handle when the program has to stop.
  std::vector<std::string> switchBacks;
};

Session& TheSession();

// The kind code of the current connection, -1 without one.
int CurrentServerKind();
// Runs every switch-back batch on the current connection's second handle
// (best effort) and ends the process with status 1.
[[noreturn]] void AbortInstall();

}  // namespace srvsetup
