// The full install's database page (dialog 125): creates the repository,
// the demonstration database or both in one go.
#pragma once

#include <mfc/dialog.h>

#include "database_creation.h"

namespace srvsetup {

inline constexpr int kCreateDbsDialog = 125;
inline constexpr int kCreateRepositoryCheck = 1003;
inline constexpr int kCreateBookshopCheck = 1004;
inline constexpr int kCreateDbsExit = 1015;
inline constexpr DeviceGroup kRepositoryGroup{1005, 1006, 1016, 1017, 1007, 1008, 1009};
inline constexpr DeviceGroup kBookshopGroup{1010, 1012, 1020, 1021, 1011, 1013, 1014};

class CCreateDbsDlg : public CDialog {
 public:
  explicit CCreateDbsDlg(CWnd* parent);

  // Whether both databases existed when the page opened.
  bool bothExisted() const { return bothExisted_; }

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;
  void OnCancel() override;

 private:
  DatabaseCreation Repository() const;
  DatabaseCreation Bookshop() const;
  bool Checked(int id) const;
  // Enables or disables a database's lists, sizes and SQL text.
  void EnableGroup(const DeviceGroup& group, bool enable) const;

  bool bothExisted_ = false;
};

}  // namespace srvsetup
