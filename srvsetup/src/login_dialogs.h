// The pages of the connection: the login page (105), the existing
// connections list (116) and the client identification dialog (113).
#pragma once

#include <mfc/dialog.h>
#include <mfc/string.h>

namespace srvsetup {

class CServerConnection;

inline constexpr int kLoginDialog = 105;
inline constexpr int kConnectionListDialog = 116;
inline constexpr int kClientIdDialog = 113;
inline constexpr int kServerCombo = 102;
inline constexpr int kUserEdit = 103;
inline constexpr int kPasswordEdit = 104;
inline constexpr int kConnectionList = 162;
inline constexpr int kNewConnectionButton = 163;
inline constexpr int kConnectionHelpButton = 161;
inline constexpr int kClientIdEdit = 1000;

// Adds each configured server's name to the combo box 102 of `page`.
void FillServerList(HWND page);

// The login page; Next connects `target` with the texts entered.
class CLoginDlg : public CDialog {
 public:
  CLoginDlg(CServerConnection* target, CWnd* parent);

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;
  void OnCancel() override;

 private:
  CServerConnection* target_;
};

// The open connections; ends with IDOK (chosen() is set), the New button's
// id, or IDCANCEL.
class CConnectionListDlg : public CDialog {
 public:
  explicit CConnectionListDlg(CWnd* parent);
  CServerConnection* chosen() const { return chosen_; }

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;

 private:
  CServerConnection* chosen_ = nullptr;
};

// Asks for up to 10 characters naming the workstation.
class CClientIdDlg : public CDialog {
 public:
  explicit CClientIdDlg(CWnd* parent);
  const CString& text() const { return text_; }

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;

 private:
  CString text_;
};

// Registers the templates of these pages (once).
void RegisterLoginTemplates();

}  // namespace srvsetup
