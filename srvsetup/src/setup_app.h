// The application object: start-up, the hidden reference frame and the
// background window's modal run.
#pragma once

#include <mfc/app.h>
#include <mfc/frame.h>
#include <mfc/gdi_objects.h>

namespace srvsetup {

inline constexpr int kMainFrameResource = 2;

// The hidden frame that pages are centred on.
class CMainFrame : public CFrameWnd {
  DECLARE_DYNCREATE(CMainFrame)
};

class CSetupApp : public CWinApp {
 public:
  CSetupApp();
  ~CSetupApp() override;

  BOOL InitInstance() override;
  int ExitInstance() override;
  // The workstation host name from QV.ini or asked; true when known.
  virtual BOOL GetHostName();
  // Releases every open connection (forced) and empties the list.
  virtual void CloseConnections();
};

// Centres `window` on the window rectangle of `reference` (the screen when
// null) and shows it.
void CenterOnWindow(HWND window, HWND reference);
// The frame's place on a screen of the given size: x = width / 3, y = 0,
// 2/3 of the width, 4/5 of the height.
RECT MainFramePlace(int screenWidth, int screenHeight);
// Whether the data file `name` is found (current directory, the program's
// directory, the installed share folder; names compared without case).
bool DataFileFound(const char* name);

}  // namespace srvsetup
