// The diagnostics page (dialog 122): the client library in use, the current
// server's configuration and its network library.
#pragma once

#include <mfc/dialog.h>

#include "lib_file_info.h"

namespace srvsetup {

inline constexpr int kDiagnosticsDialog = 122;
inline constexpr int kServerNameField = 1054;
inline constexpr int kServerConfigField = 1053;
inline constexpr int kServerSourceField = 1045;
inline constexpr int kNetPathField = 1049;
inline constexpr int kNetSizeField = 1050;
inline constexpr int kNetVersionField = 1043;
inline constexpr int kNetDescriptionField = 1051;
inline constexpr int kNetDateField = 1052;
inline constexpr int kMoreInfoButton = 1034;
inline constexpr int kDiagnosticsClose = 1013;

class CDiagnosticsDlg : public CDialog {
 public:
  explicit CDiagnosticsDlg(CWnd* parent);

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  void ShowClientLibrary();
  // Shows the current server's entry; returns its configuration text.
  std::string ShowServer();
  void ShowNetworkLibrary(const std::string& configuration);

  KnownLibTable table_;
  std::string clientPath_;
};

// The network library a configuration text names: the client library's own
// file for "tcp" (its network layer is inside it), else "<name>.so".
std::string NetworkLibraryPath(const std::string& configuration, const std::string& clientPath);

}  // namespace srvsetup
