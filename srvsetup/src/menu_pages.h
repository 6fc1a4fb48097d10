// The wizard's two menus: the main menu (dialog 112, or 120 without the
// cube in safe mode) and the install menu (dialog 124). Each ends with the
// state its picture button chooses, or 1 (Next), 2 (Back) or 0 (Exit).
#pragma once

#include <mfc/controls.h>
#include <mfc/dialog.h>

#include "page_setup.h"

namespace srvsetup {

inline constexpr int kMainMenuDialog = 112;
inline constexpr int kSafeMainMenuDialog = 120;
inline constexpr int kDbCreateButton = 1015, kServerInstallButton = 1016, kServerUninstallButton = 1017,
                     kTroubleButton = 1031;
inline constexpr int kDbCreateTitle = 1019, kServerInstallTitle = 1020, kServerUninstallTitle = 1021,
                     kTroubleTitle = 1024;
inline constexpr int kDbCreateText = 1035, kServerInstallText = 1037, kServerUninstallText = 1038;
inline constexpr int kMainMenuCube = 1036;

inline constexpr int kInstallMenuDialog = 124;
inline constexpr int kFullInstallButton = 1056, kComponentsButton = 1057;
inline constexpr int kFullInstallTitle = 1058, kComponentsTitle = 1059;

class CMainMenuDlg : public CDialog {
 public:
  // `lastChoice` is the state chosen last time, -1 for none.
  CMainMenuDlg(CWnd* parent, int lastChoice);

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  int lastChoice_;
  CBitmapButton buttons_[4];
};

class CInstallMenuDlg : public CDialog {
 public:
  CInstallMenuDlg(CWnd* parent, int lastChoice);

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  int lastChoice_;
  CBitmapButton buttons_[2];
};

}  // namespace srvsetup
