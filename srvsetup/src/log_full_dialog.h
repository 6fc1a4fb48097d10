// The log-space dialog: dump the inactive part of a full transaction log on
// the second handle, decline, or quit the program.
#pragma once

#include <mfc/dialog.h>
#include <mfc/string.h>
#include <sqlport/sqlport.h>

namespace srvsetup {

// The process's dump decision, never reset.
enum DumpDecision { kDumpUndecided = 0, kDumpDone = 1, kDumpDeclined = 2 };
DumpDecision& TheDumpDecision();

// The first of "VUDI", "sybsystemprocs" and "master" that `text` names,
// else empty.
CString DatabaseNamedIn(const char* text);

class CLogFullDlg : public CDialog {
 public:
  CLogFullDlg(const char* text, DBINT messageNumber, CWnd* parent);

  const CString& database() const { return database_; }

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;
  void OnCancel() override {}

 private:
  void OnCheck(int id, int other);
  void OnExit();

  CString database_;
};

}  // namespace srvsetup
