// The installation page (dialog 102): what can be installed on the current
// server, the four choices, and its OK action, the install run, which
// creates or upgrades the repository and installs every procedure set in a
// fixed order, writing the resume record after each step.
#pragma once

#include <mfc/dialog.h>
#include <mfc/string.h>
#include <sqlport/sqlport.h>

#include <cstdint>

#include "page_setup.h"
#include "resume_record.h"

namespace srvsetup {

inline constexpr int kInstallDialog = 102;
inline constexpr int kRepositoryBox = 1003;
inline constexpr int kBookshopBox = 1004;
inline constexpr int kQuerionBox = 1000;
inline constexpr int kStavemarkBox = 1001;
inline constexpr int kPageHelpButton = 9;

enum InstallMode { kInstallHidden = 0, kInstallShown = 1 };

class CInstallDlg : public CDialog {
 public:
  CInstallDlg(CWnd* parent, int mode);
  ~CInstallDlg() override;

  // Whether procedure `name` exists in the system-procedure database.
  BOOL SystemProcExists(const char* name);
  // Whether the data file `name` is found.
  static BOOL DataFileExists(const char* name);
  // The OK action: the install run.
  void RunInstall();

  // The page's facts and choices, as the run reads and leaves them.
  struct Choices {
    int32_t repository = 0, bookshop = 0, querion = 0, stavemark = 0;
    bool any() const { return repository || bookshop || querion || stavemark; }
  };
  const Choices& choices() const { return choices_; }
  const int32_t* pending() const { return pending_; }
  bool resuming() const { return resume_; }
  // The install already ran from the resume record while the page opened.
  bool ranFromRecord() const { return ranFromRecord_; }
  bool repositoryInstalled() const { return repositoryInstalled_ != 0; }
  bool highIds() const { return highIds_ != 0; }
  // Something can be installed: the repository, Querion or Stavemark.
  bool CanInstallAnything() const;
  // The bookshop's demonstration data can be installed.
  bool CanInstallBookshop() const;

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;

 private:
  friend class InstallRun;
  void OnRepositoryClicked();
  int32_t Checked(int box) const;
  void SaveResume(const Choices& values, int32_t refTypPresent);
  void LoadResume();
  bool RepositoryAvailable() const { return databaseExists_ && repositoryFile_; }

  int mode_;
  int kind_ = -1;
  DBPROCESS* connection_ = nullptr;
  Choices choices_;
  int32_t pending_[kPendingSteps] = {};
  int32_t refTypPresent_ = 1;
  bool resume_ = false;
  bool ranFromRecord_ = false;
  const CString* server_ = nullptr;
  bool databaseExists_ = false, repositoryFile_ = false, querionFile_ = false, stavemarkFile_ = false;
  int32_t repositoryInstalled_ = 0, highIds_ = 0;
};

// The installation page that is running, null when none.
CInstallDlg* RunningInstallPage();
// Registers template 102 (once).
void RegisterInstallTemplate();

}  // namespace srvsetup
