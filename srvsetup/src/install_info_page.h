// The install information page (dialog 126): an upper and a lower text
// beside the page's picture; Next ends with 1, Back with 2, Exit with 0.
#pragma once

#include <mfc/dialog.h>
#include <mfc/string.h>

namespace srvsetup {

inline constexpr int kInstallInfoDialog = 126;
inline constexpr int kInstallInfoUpper = 1055;
inline constexpr int kInstallInfoLower = 1066;
inline constexpr int kInstallInfoBack = 1070;
inline constexpr int kInstallInfoPicture = 10550;

class CInstallInfoDlg : public CDialog {
 public:
  CInstallInfoDlg(CWnd* parent, const CString& upper, const CString& lower);
  ~CInstallInfoDlg() override;

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnCancel() override {}

 private:
  void Paint();

  CString upper_, lower_;
  HBITMAP picture_ = nullptr;
};

}  // namespace srvsetup
