// The troubleshooting page (dialog 119): prints the configuration report
// or opens the client-library diagnostics; Back ends with 2, Exit with 0.
#pragma once

#include <mfc/controls.h>
#include <mfc/dialog.h>

namespace srvsetup {

inline constexpr int kTroubleshootDialog = 119;
inline constexpr int kConfigReportButton = 1031;
inline constexpr int kConfigReportTitle = 1032;
inline constexpr int kDiagnosticsButton = 1034;
inline constexpr int kDiagnosticsTitle = 1035;

class CTroubleshootDlg : public CDialog {
 public:
  explicit CTroubleshootDlg(CWnd* parent);

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  CBitmapButton config_, diagnostics_;
};

}  // namespace srvsetup
