// The database creation page (dialog 103): creates the repository or the
// demonstration database on existing devices.
#pragma once

#include <mfc/dialog.h>

#include "database_creation.h"

namespace srvsetup {

inline constexpr int kCreateDbDialog = 103;
inline constexpr int kRepositoryRadio = 1003;
inline constexpr int kBookshopRadio = 1004;
inline constexpr int kCreateDbExit = 1013;
// The controls of the chosen database on dialog 103.
inline constexpr DeviceGroup kCreateDbGroup{1005, 1006, 1083, 1084, 1007, 1008, 1009};

class CCreateDbDlg : public CDialog {
 public:
  explicit CCreateDbDlg(CWnd* parent);

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;
  void OnCancel() override;

 private:
  // The creation of the checked database.
  DatabaseCreation Chosen() const;
};

}  // namespace srvsetup
