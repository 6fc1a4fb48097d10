// The finder (dialog 127): lists the known client-library files found under
// a directory and shows what it knows of the one selected.
#pragma once

#include <mfc/dialog.h>

#include <string>

#include "lib_file_info.h"

namespace srvsetup {

inline constexpr int kLibFinderDialog = 127;
inline constexpr int kFinderDirectory = 1069;
inline constexpr int kFinderList = 1067;
inline constexpr int kFinderStatus = 1068;
inline constexpr int kFinderBrowse = 1034;
// The fields of the selected file (the diagnostics page uses the same ids
// for the client library).
inline constexpr int kLibPathField = 1040;
inline constexpr int kLibSizeField = 1041;
inline constexpr int kLibVersionField = 1039;
inline constexpr int kLibDescriptionField = 1042;
inline constexpr int kLibDateField = 1044;

class CLibFinderDlg : public CDialog {
 public:
  CLibFinderDlg(const KnownLibTable& table, CWnd* parent);

  // Lists the known files under `directory` and every real directory below
  // it (no symbolic links, no hidden names); returns how many it listed.
  int ScanLibDirectory(const std::string& directory);
  // The characters that fit in the path field.
  size_t pathFit() const { return pathFit_; }

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;

 private:
  void Find();
  void ShowSelected();
  void ScanFiles(const std::string& directory, int* count);

  const KnownLibTable& table_;
  size_t pathFit_ = 0;
};

}  // namespace srvsetup
