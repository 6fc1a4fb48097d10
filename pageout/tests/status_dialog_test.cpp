// The status dialog of a print job: its texts, the parent disabled while
// the job runs, and Cancel taking effect when the abort procedure pumps the
// thread's messages.
#include <win/dialogs.h>

#include <string>

#include "print_fixture.h"

namespace {

constexpr int kStatusDialog = 30722;
constexpr int kPageText = 204;

// The function's own address identifies the module, so registering, starting and unregistering all
// name the same one.
HINSTANCE TestModule() { return win::ModuleFromAddress(reinterpret_cast<const void*>(&TestModule)); }

int parentUserMessages = 0;

LRESULT ParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_USER) ++parentUserMessages;
  return DefWindowProc(window, message, wParam, lParam);
}

class StatusDialogTest : public PrintJobTest {
 protected:
  // The template must be registered before a test calls prn_Start. The counter is a global shared
  // by the tests, so it is cleared last, after the window's creation messages.
  void SetUp() override {
    PrintJobTest::SetUp();
    win::DialogTemplate status;
    status.name = MAKEINTRESOURCE(kStatusDialog);
    status.caption = "Status";
    status.cx = 180;
    status.cy = 90;
    for (int id = 201; id <= 204; ++id)
      status.controls.push_back({"Static", id, "", 10, 8 + (id - 201) * 12, 160, 10, WS_VISIBLE});
    status.controls.push_back({"Button", IDCANCEL, "Cancel", 65, 70, 50, 14, WS_VISIBLE | WS_TABSTOP});
    win::RegisterDialogTemplates(TestModule(), {status});
    WNDCLASS wc{};
    wc.lpfnWndProc = ParentProc;
    wc.lpszClassName = "PRINT_PARENT";
    RegisterClass(&wc);
    parent_ = CreateWindow("PRINT_PARENT", "Parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200,
                           nullptr, nullptr, nullptr, nullptr);
    parentUserMessages = 0;
  }
  // The base class calls prn_End first, so a job that a failed test left running is over before
  // its parent window and its template go away.
  void TearDown() override {
    PrintJobTest::TearDown();
    DestroyWindow(parent_);
    UnregisterClass("PRINT_PARENT", nullptr);
    win::UnregisterDialogTemplates(TestModule());
  }
  // Defines the page only when prn_Start returned 1, and reports success only when both calls did.
  bool StartWithDialog(LPCSTR dialogTemplate = MAKEINTRESOURCE(kStatusDialog), LONG offset = 0) {
    return prn_Start(parent_, TestModule(), dialogTemplate, "Quarterly report", "pdf", "PDF", out_.c_str(),
                     FALSE, FALSE, offset) == 1 &&
           prn_DefPage(200, 200, 200, 200, 100, 100) == 1;
  }
  // The title looked for is "Printing", not the template's caption "Status", so the lookup relies
  // on the job setting its own title.
  static HWND StatusDialog() { return FindWindow(WC_DIALOG, "Printing"); }
  static std::string Text(HWND dialog, int id) {
    char buffer[512];
    GetDlgItemText(dialog, id, buffer, sizeof buffer);
    return buffer;
  }
  HWND parent_ = nullptr;
};

TEST_F(StatusDialogTest, DialogShowsTheJobAndItsPageWhileTheParentIsDisabled) {
  ASSERT_TRUE(StartWithDialog(MAKEINTRESOURCE(kStatusDialog), 10));
  HWND dialog = StatusDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(IsWindowVisible(dialog));
  EXPECT_EQ(GetWindow(dialog, GW_OWNER), parent_);
  EXPECT_EQ(Text(dialog, 201), "Quarterly report");
  EXPECT_EQ(Text(dialog, 202), "PDF");
  EXPECT_EQ(Text(dialog, 203), out_);
  EXPECT_FALSE(IsWindowEnabled(parent_));

  // The footer adds the offset: page 1 with offset 10 prints as "Page 11", while the dialog counts
  // from 1.
  prn_SetFooter(" \tPage %p\t%d", 0, nullptr, 0, 0);
  prn_DefZoneText(0, nullptr, 0, 0, 0, nullptr, nullptr);
  prn_AddText("first page");
  EXPECT_EQ(Text(dialog, kPageText), "Page 1");  // without the page offset
  prn_SkipPage();
  prn_AddText("second page");
  EXPECT_EQ(Text(dialog, kPageText), "Page 2");

  PdfReader pdf = Finish();
  EXPECT_EQ(pdf.Pages(), 2);
  EXPECT_NE(pdf.Text(1).find("Page 11"), std::string::npos);
  // Ending the job must both enable the parent and destroy the dialog.
  EXPECT_TRUE(IsWindowEnabled(parent_));
  EXPECT_FALSE(IsWindow(dialog));
}

TEST_F(StatusDialogTest, CancelEndsTheJobAtTheNextAbortProcCall) {
  // The ways a user presses Cancel: a click, the mouse, the Escape key.
  struct Case {
    const char* name;
    bool toButton;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
  };
  const Case cases[] = {
      {"click", true, BM_CLICK, 0, 0},
      {"mouse", true, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2)},
      {"escape", true, WM_KEYDOWN, VK_ESCAPE, 0},
  };
  // The cases share one fixture, so each pass has to end its job before the next can start. The
  // output path is the same too, and no pass may leave a file there.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(StartWithDialog());
    HWND dialog = StatusDialog();
    ASSERT_NE(dialog, nullptr);
    prn_DefZoneText(0, nullptr, 0, 0, 0, nullptr, nullptr);
    prn_AddText("to be cancelled");
    HWND cancel = GetDlgItem(dialog, IDCANCEL);
    // PostMessage only queues the input, which is what lets the next checks see the job still
    // running.
    PostMessage(cancel, c.message, c.wParam, c.lParam);
    // A button acts when the mouse is released, so the press needs a matching release at the same
    // point.
    if (c.message == WM_LBUTTONDOWN) PostMessage(cancel, WM_LBUTTONUP, 0, c.lParam);
    // Nothing happens until the abort procedure pumps the messages.
    EXPECT_EQ(prn_InitPage(), 1);
    EXPECT_FALSE(IsWindowEnabled(parent_));
    prn_SkipPage();  // the printer calls the abort procedure at the page end
    EXPECT_EQ(prn_InitPage(), 0);
    EXPECT_EQ(prn_AddText("more"), 0);
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_TRUE(IsWindowEnabled(parent_));
    // prn_End returns 0 for a cancelled job, so Finish, which expects 1, cannot be used here.
    EXPECT_EQ(prn_End(), 0);
    EXPECT_FALSE(Printed());
  }
}

// Calls the abort procedure directly instead of waiting for the printer to do so at a page end.
TEST_F(StatusDialogTest, AbortProcDispatchesOtherWindowsMessagesAndLeavesQuitQueued) {
  ASSERT_TRUE(StartWithDialog());
  PostMessage(parent_, WM_USER, 0, 0);
  EXPECT_TRUE(AbortProc(nullptr, 0));
  // The count rises only if the message was dispatched to ParentProc, not merely taken from the
  // queue.
  EXPECT_EQ(parentUserMessages, 1);
  PostQuitMessage(3);
  EXPECT_TRUE(AbortProc(nullptr, 0));
  MSG msg;
  // WM_QUIT must still be there for the program's own message loop. PM_REMOVE takes it out, so it
  // does not stay queued for the code that follows.
  ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_QUIT);
  EXPECT_EQ(msg.wParam, 3u);
  EXPECT_FALSE(AbortProc(nullptr, 1));  // a spooler error stops the job
  // The error code went to a direct call, so the job itself was not cancelled and ends normally.
  EXPECT_EQ(prn_End(), 1);
}

// A template that cannot be found is no error: the job starts without a dialog, but still disables
// the parent until prn_End.
TEST_F(StatusDialogTest, WithoutItsTemplateTheJobPrintsAndTheParentWaitsForTheEnd) {
  ASSERT_TRUE(StartWithDialog("NO_SUCH_DIALOG"));
  EXPECT_EQ(StatusDialog(), nullptr);
  EXPECT_FALSE(IsWindowEnabled(parent_));
  prn_DefZoneText(0, nullptr, 0, 0, 0, nullptr, nullptr);
  prn_AddText("printed without a dialog");
  Finish();
  EXPECT_TRUE(Printed());
  EXPECT_TRUE(IsWindowEnabled(parent_));
}

}  // namespace
