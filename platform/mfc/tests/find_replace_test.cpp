// The modeless find and replace dialog: requests to the owner its
// structure names at each request, and its deletion when it ends.
#include <gtest/gtest.h>
#include <mfc/common_dialogs.h>
#include <mfc/module_state.h>

#include <string>
#include <vector>

namespace {

// Checks how a modeless find and replace dialog reports to its owner and how it ends. The message
// number is registered at run time, and the message map reads it from this global, so it must be
// set before the first request. Owner windows turn each request into an entry of a shared log,
// which the test compares with the buttons it pressed.
UINT g_find_message = 0;

// The strings are copies, because the dialog's texts change between requests and the dialog is
// gone by the time the log is checked.
struct Request {
  std::string owner;
  DWORD flags;
  std::string find, replace;
  CFindReplaceDialog* notifier;
};

class COwnerWnd : public CWnd {
 public:
  explicit COwnerWnd(std::string name, std::vector<Request>& log) : name_(std::move(name)), log_(log) {}

 protected:
  LRESULT OnFind(WPARAM, LPARAM lParam) {
    CFindReplaceDialog* dlg = CFindReplaceDialog::GetNotifier(lParam);
    // The mask removes search options such as FR_DOWN and FR_MATCHCASE, which the dialog was
    // created with, so that the request kind can be compared alone.
    log_.push_back({name_, dlg->m_fr.Flags & (FR_FINDNEXT | FR_REPLACE | FR_REPLACEALL | FR_DIALOGTERM),
                    std::string(dlg->GetFindString()), std::string(dlg->GetReplaceString()), dlg});
    return 0;
  }
  DECLARE_MESSAGE_MAP()

 private:
  std::string name_;
  // Both owners refer to one vector, which keeps the order of requests across windows and must
  // outlive them.
  std::vector<Request>& log_;
};

BEGIN_MESSAGE_MAP(COwnerWnd, CWnd)
ON_REGISTERED_MESSAGE(g_find_message, OnFind)
END_MESSAGE_MAP()

class CCountedFindDialog : public CFindReplaceDialog {
 public:
  explicit CCountedFindDialog(bool* deleted) : deleted_(deleted) {}
  // Reports through the caller's flag, so the test learns of the deletion without touching the
  // freed object.
  ~CCountedFindDialog() override { *deleted_ = true; }

 private:
  bool* deleted_;
};

TEST(CFindReplaceDialog, RequestsGoToTheOwnerOfTheMomentAndTheDialogDeletesItself) {
  g_find_message = RegisterWindowMessage(FINDMSGSTRING);
  std::vector<Request> log;
  COwnerWnd first("first", log), second("second", log);
  ASSERT_TRUE(first.CreateEx(0, AfxRegisterWndClass(0), "first", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr,
                             nullptr));
  ASSERT_TRUE(second.CreateEx(0, AfxRegisterWndClass(0), "second", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100,
                              nullptr, nullptr));
  bool deleted = false;
  // Allocated with new because the dialog deletes itself when it ends.
  auto* dlg = new CCountedFindDialog(&deleted);
  ASSERT_TRUE(dlg->Create(FALSE, "needle", "thread", FR_DOWN | FR_MATCHCASE, &first));
  const HWND hDlg = dlg->m_hWnd;
  ASSERT_NE(hDlg, nullptr);
  SendMessage(hDlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);  // Find Next
  // Changed while the dialog is open: the next request must go to the new owner, not to the one
  // given to Create.
  dlg->m_fr.hwndOwner = second.m_hWnd;                             // the owner changes
  SetDlgItemText(hDlg, edt2, "yarn");
  SendMessage(hDlg, WM_COMMAND, MAKEWPARAM(psh2, BN_CLICKED), 0);  // Replace All
  // Cancel first sends the owner a last request with FR_DIALOGTERM; after this line dlg must not
  // be dereferenced.
  SendMessage(hDlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0].owner, "first");
  EXPECT_EQ(log[0].flags, FR_FINDNEXT);
  EXPECT_EQ(log[0].find, "needle");
  EXPECT_EQ(log[0].notifier, dlg);
  EXPECT_EQ(log[1].owner, "second");
  EXPECT_EQ(log[1].flags, FR_REPLACEALL);
  EXPECT_EQ(log[1].replace, "yarn");
  EXPECT_EQ(log[2].owner, "second");
  EXPECT_EQ(log[2].flags, FR_DIALOGTERM);
  EXPECT_FALSE(IsWindow(hDlg));
  EXPECT_TRUE(deleted);
}

TEST(CFindReplaceDialog, NoOwnerWindowMeansNoDialog) {
  CFindReplaceDialog dlg;  // never made: the object stays the caller's
  CWnd none;
  // The owner object has no window behind it. The failed Create must not delete dlg, which lives
  // on the stack.
  EXPECT_FALSE(dlg.Create(TRUE, "x", nullptr, FR_DOWN, &none));
  EXPECT_EQ(dlg.m_hWnd, nullptr);
}

}  // namespace
