// The modeless find and replace dialogs: requests reach the owner named in
// the FINDREPLACE at each request, with the texts and choices made.
#include <gtest/gtest.h>
#include <win/commdlg.h>

#include <string>
#include <vector>

namespace {

// What an owner window received of the find message.
struct Request {
  // The window whose procedure ran, and not hwndOwner from the structure, so it proves where the
  // message was delivered.
  HWND owner;
  DWORD flags;
  // Copies, because the dialog writes the next request into the same caller buffers.
  std::string findWhat, replaceWith;
};
// Global because a window procedure has no access to the fixture. SetUp empties it, and tests read
// it in order of arrival.
std::vector<Request> requests;

// Records each find message and leaves everything else to the default procedure. Both owners in
// the tests share it.
LRESULT OwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The number behind FINDMSGSTRING is assigned at run time, so it cannot be a case label. The
  // same string gives the same number throughout the session, and one lookup is enough.
  static const UINT findMessage = RegisterWindowMessage(FINDMSGSTRING);
  if (message == findMessage) {
    const auto* info = reinterpret_cast<const FINDREPLACE*>(lParam);
    // The replace text may be null, and building a std::string from null is undefined, so null is
    // recorded as an empty text.
    requests.push_back(
        {window, info->Flags, info->lpstrFindWhat, info->lpstrReplaceWith ? info->lpstrReplaceWith : ""});
    return 0;
  }
  return DefWindowProc(window, message, wParam, lParam);
}

HWND MakeOwner() {
  // A class name can be registered only once, while owners are made several times, so the static
  // runs the registration on the first call alone.
  static const bool registered = [] {
    WNDCLASS windowClass{};
    windowClass.lpfnWndProc = OwnerProc;
    windowClass.lpszClassName = "FindOwner";
    return RegisterClass(&windowClass) != 0;
  }();
  EXPECT_TRUE(registered);
  return CreateWindowEx(0, "FindOwner", "owner", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr,
                        nullptr, nullptr);
}

// SendMessage returns after the dialog has handled the click, so any request it causes is already
// in the list on the next line.
void Click(HWND dialog, int id) {
  SendMessage(dialog, WM_COMMAND, MAKELONG(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// Gives each test a fresh owner and a FINDREPLACE over its own buffers. These dialogs are
// modeless: the create call returns while the dialog lives on and keeps using info_ and both
// buffers, so they are members and not locals of a helper.
class FindDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    requests.clear();
    owner_ = MakeOwner();
    info_.lStructSize = sizeof info_;
    info_.hwndOwner = owner_;
    info_.lpstrFindWhat = findWhat_;
    // The length counts the terminating null, so 16 leaves room for 15 characters.
    info_.wFindWhatLen = sizeof findWhat_;
    info_.lpstrReplaceWith = replaceWith_;
    info_.wReplaceWithLen = sizeof replaceWith_;
  }
  void TearDown() override { DestroyWindow(owner_); }

  HWND owner_ = nullptr;
  char findWhat_[16] = "seed";
  char replaceWith_[16] = "";
  FINDREPLACE info_{};
};

TEST_F(FindDialogTest, FindReportsTheTextAndChoicesAndFollowsTheOwner) {
  // FR_DOWN preselects the second direction button, and FR_HIDEWHOLEWORD must come back unchanged
  // in each request.
  info_.Flags = FR_DOWN | FR_HIDEWHOLEWORD;
  HWND dialog = FindText(&info_);
  ASSERT_NE(dialog, nullptr);
  char seed[16] = {};
  GetDlgItemText(dialog, edt1, seed, sizeof seed);
  EXPECT_STREQ(seed, "seed");
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, chx1))) << "FR_HIDEWHOLEWORD hides the check box";
  EXPECT_EQ(IsDlgButtonChecked(dialog, rad2), BST_CHECKED);

  SetDlgItemText(dialog, edt1, "needle");
  CheckDlgButton(dialog, chx2, BST_CHECKED);
  Click(dialog, IDOK);
  // Choosing the first direction button searches upwards. That has no flag of its own: FR_DOWN is
  // simply missing from the second request.
  CheckRadioButton(dialog, rad1, rad2, rad1);
  CheckDlgButton(dialog, chx2, BST_UNCHECKED);
  Click(dialog, IDOK);
  // The owner changes, as a view that gains the focus takes the dialog.
  HWND second = MakeOwner();
  // The dialog reads the structure again at each request, so changing the field is enough to
  // redirect it.
  info_.hwndOwner = second;
  Click(dialog, IDOK);
  // Closing sends a last request with FR_DIALOGTERM, which tells the owner that the dialog handle
  // is about to become invalid.
  SendMessage(dialog, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(dialog)) << "closing ends the dialog at once";

  // Three clicks and the closing message.
  ASSERT_EQ(requests.size(), 4u);
  EXPECT_EQ(requests[0].owner, owner_);
  EXPECT_EQ(requests[0].flags, FR_FINDNEXT | FR_DOWN | FR_MATCHCASE | FR_HIDEWHOLEWORD);
  EXPECT_EQ(requests[0].findWhat, "needle");
  // FR_MATCHCASE and FR_DOWN are gone: flags are built anew from the controls and do not pile up
  // from the request before.
  EXPECT_EQ(requests[1].flags, FR_FINDNEXT | FR_HIDEWHOLEWORD);
  EXPECT_EQ(requests[2].owner, second);
  EXPECT_EQ(requests[3].owner, second);
  EXPECT_EQ(requests[3].flags, FR_DIALOGTERM | FR_HIDEWHOLEWORD);
  // TearDown destroys only owner_, so the second window is released here.
  DestroyWindow(second);
}

TEST_F(FindDialogTest, ReplaceReportsBothTextsCutToTheirBuffers) {
  // Smaller than the real 16-byte buffer, which shows that the stated length and not the array
  // sets the limit: 5 bytes hold four characters and the null, so needles becomes need.
  info_.wFindWhatLen = 5;
  HWND dialog = ReplaceText(&info_);
  ASSERT_NE(dialog, nullptr);
  SetDlgItemText(dialog, edt1, "needles");
  SetDlgItemText(dialog, edt2, "pin");
  CheckDlgButton(dialog, chx1, BST_CHECKED);
  // In the replace dialog psh1 replaces one match and psh2 replaces all, as the flags of the first
  // two requests show.
  Click(dialog, psh1);
  Click(dialog, psh2);
  Click(dialog, IDCANCEL);
  EXPECT_FALSE(IsWindow(dialog));
  ASSERT_EQ(requests.size(), 3u);
  // FR_DOWN is present although info_.Flags was left at 0, since replacing runs forwards.
  EXPECT_EQ(requests[0].flags, FR_REPLACE | FR_DOWN | FR_WHOLEWORD);
  EXPECT_EQ(requests[0].findWhat, "need") << "cut to wFindWhatLen with its end";
  EXPECT_EQ(requests[0].replaceWith, "pin");
  EXPECT_EQ(requests[1].flags, FR_REPLACEALL | FR_DOWN | FR_WHOLEWORD);
  EXPECT_EQ(requests[2].flags & FR_DIALOGTERM, FR_DIALOGTERM);
}

TEST_F(FindDialogTest, EmptyTextDisablesFindNextAndBadArgumentsFail) {
  findWhat_[0] = 0;
  HWND dialog = FindText(&info_);
  ASSERT_NE(dialog, nullptr);
  // With nothing to search for, the button starts disabled.
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDOK)));
  DestroyWindow(dialog);

  // Each failing call starts from a copy of the good structure with one field spoilt, so the error
  // code can only come from that field.
  FINDREPLACE bad = info_;
  bad.wFindWhatLen = 0;
  EXPECT_EQ(FindText(&bad), nullptr);
  EXPECT_EQ(CommDlgExtendedError(), FRERR_BUFFERLENGTHZERO);
  bad = info_;
  // A handle value that belongs to no window.
  bad.hwndOwner = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x7777));
  EXPECT_EQ(FindText(&bad), nullptr);
  EXPECT_EQ(CommDlgExtendedError(), CDERR_INITIALIZATION);
  bad = info_;
  bad.lStructSize = 4;
  EXPECT_EQ(ReplaceText(&bad), nullptr);
  EXPECT_EQ(CommDlgExtendedError(), CDERR_STRUCTSIZE);
}

}  // namespace
