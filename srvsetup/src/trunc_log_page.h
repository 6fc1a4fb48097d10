// The truncate-log page (dialog 133): offers to switch the option
// "trunc. log on chkpt." on for the install; ends at once with -1 when the
// option is on already.
#pragma once

#include <mfc/dialog.h>

#include "page_setup.h"

namespace srvsetup {

inline constexpr int kTruncLogDialog = 133;
inline constexpr int kTruncLogText = 1078;
inline constexpr int kTruncLogWarning = 1081;
inline constexpr int kTruncLogCheck = 1082;

class CTruncLogDlg : public CDialog {
 public:
  explicit CTruncLogDlg(CWnd* parent);

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;
  void OnCancel() override;
};

// The query that answers a row when the option is on for `database`.
CString TruncLogOnQuery(const char* database);

}  // namespace srvsetup
