// The progress dialog: percentages, the bar's pixels, and the cube stepped
// at most once per 80 ms by the idle callback.
#include "progress_dialog.h"

#include <gtest/gtest.h>
#include <win/kernel.h>
#include <win/user.h>

#include "exec_batch.h"
#include "log_full_dialog.h"
#include "log_progress.h"
#include "session.h"

using namespace srvsetup;

namespace {

// Work done out of a range, with the percentage and the right edge of the filled part expected for
// it.
struct FillCase {
  int32_t done, range;
  int percent, right;
};

TEST(ProgressBarTest, PercentagesAndTheFilledPart) {
  // Starts at 10 and is 200 wide, so an edge that forgot the left offset would show.
  const RECT area{10, 0, 210, 20};
  // For 2 of 3 the percentage is cut to 66, and the edge is 10 + 200 * 2 / 3 = 143. Taken from the
  // 66 percent it would be 142, so the edge comes from the counts. Likewise 1 of 200 is 0 percent,
  // yet fills one pixel. A range of 0 counts as complete, and 7 of 3 is held at 100.
  const FillCase cases[] = {
      {0, 0, 100, 210}, {1, 0, 100, 210}, {0, 4, 0, 10},    {1, 3, 33, 76},
      {2, 3, 66, 143},  {3, 3, 100, 210}, {7, 3, 100, 210}, {1, 200, 0, 11},
  };
  for (const FillCase& c : cases) {
    const ProgressFill fill = MeasureProgress(c.done, c.range, area);
    EXPECT_EQ(fill.percent, c.percent) << c.done << "/" << c.range;
    EXPECT_EQ(fill.right, c.right) << c.done << "/" << c.range;
  }
}

class BarCanvas {
 public:
  BarCanvas() : dc_(CreateCompatibleDC(nullptr)), bitmap_(CreateBitmap(200, 24, 1, 32, nullptr)) {
    // The old bitmap is kept for the destructor, which must select it back before this one can be
    // deleted.
    old_ = SelectObject(dc_, bitmap_);
  }
  ~BarCanvas() {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  HDC dc() const { return dc_; }
  // Pixels of `colour` inside columns [left, right) within the frame.
  int Count(COLORREF colour, int left, int right) const {
    // Rows 1 to 22 of the 24 are counted, which leaves out the top and bottom lines of the frame.
    int count = 0;
    for (int x = left; x < right; ++x)
      for (int y = 1; y < 23; ++y) count += GetPixel(dc_, x, y) == colour;
    return count;
  }

 private:
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ old_;
};

TEST(ProgressBarTest, TheFilledPartIsBlueAndItsTextWhite) {
  const COLORREF blue = RGB(0, 0, 255), white = RGB(255, 255, 255);
  BarCanvas canvas;
  DrawProgressBar(canvas.dc(), RECT{0, 0, 200, 24}, 1, 2);
  EXPECT_EQ(GetPixel(canvas.dc(), 0, 0), RGB(0, 0, 0)) << "black frame";
  EXPECT_EQ(GetPixel(canvas.dc(), 199, 23), RGB(0, 0, 0));
  // With 1 of 2 done the filled part ends near column 100, so columns 5 and 195 lie well inside
  // either half.
  EXPECT_EQ(GetPixel(canvas.dc(), 5, 12), blue) << "filled part";
  EXPECT_EQ(GetPixel(canvas.dc(), 195, 12), white) << "empty part";

  DrawProgressBar(canvas.dc(), RECT{0, 0, 200, 24}, 5, 5);
  EXPECT_GT(canvas.Count(white, 1, 199), 10) << "the text on the filled part turns white";
  // The inside is 198 * 22 = 4356 pixels. More than 3000 must be blue, which leaves room for the
  // white text.
  EXPECT_GT(canvas.Count(blue, 1, 199), 150 * 20);

  DrawProgressBar(canvas.dc(), RECT{0, 0, 200, 24}, 0, 5);
  EXPECT_GT(canvas.Count(blue, 1, 199), 10) << "blue text on the empty bar";
  // The upper limit shows that the blue is just the text and not a filled part.
  EXPECT_LT(canvas.Count(blue, 1, 199), 400);
}

class ProgressDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A clock the test moves by hand; it stands still between the calls that advance it.
    win::SetTickCountForTesting(1000);
    TheDumpDecision() = kDumpUndecided;
    TheSession().safeMode = false;
  }
  void TearDown() override {
    // The dialog is closed before the real clock comes back.
    CProgressDlg::Close();
    TheSession().safeMode = false;
    win::UseRealClock();
  }
  // Counts the WM_USER messages the cube control receives.
  static LRESULT CountingCube(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Counts the message and then passes it to the original procedure, so the cube behaves as
    // before.
    if (message == WM_USER) ++cubeSteps;
    return CallWindowProc(cubeProc, window, message, wParam, lParam);
  }
  void WatchCube(CProgressDlg* dialog) {
    HWND cube = GetDlgItem(dialog->GetSafeHwnd(), kProgressCube);
    ASSERT_NE(cube, nullptr);
    cubeSteps = 0;
    // Swaps the window procedure; the old one is returned and kept, as CountingCube needs it for
    // every message.
    cubeProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtr(cube, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CountingCube)));
  }
  static std::string Label(CProgressDlg* dialog) {
    char text[128] = {};
    GetDlgItemText(dialog->GetSafeHwnd(), kProgressLabel, text, sizeof text);
    return text;
  }

  // Static because a window procedure receives no fixture object. WatchCube sets both anew.
  static inline int cubeSteps = 0;
  static inline WNDPROC cubeProc = nullptr;
};

TEST_F(ProgressDialogTest, TheCubeTurnsAtMostOncePer80MsOfIdleCalls) {
  CProgressDlg* dialog = CProgressDlg::Open();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(TheProgressDialog(), dialog);
  WatchCube(dialog);
  // The calls fall 0, 10, ... 990 ms after opening. The cube turns at 80, 160, ... 960, which
  // makes 12 steps.
  for (int call = 0; call < 100; ++call) {
    EXPECT_EQ(InstallIdleCallback(nullptr, call, call * 10), 1);
    win::AdvanceTickCountForTesting(10);
  }
  EXPECT_EQ(cubeSteps, 12) << "1,000 ms of calls every 10 ms";
  // The clock now stands at 1000 ms, 40 ms after the last turn, so no number of steps can turn the
  // cube again.
  for (int call = 0; call < 50; ++call) dialog->Step();
  EXPECT_EQ(cubeSteps, 12) << "no time passed";

  // Two seconds of idle calls would be time for many turns; the decision alone holds the cube
  // still.
  TheDumpDecision() = kDumpDeclined;
  for (int call = 0; call < 20; ++call) {
    InstallIdleCallback(nullptr, call, 0);
    win::AdvanceTickCountForTesting(100);
  }
  EXPECT_EQ(cubeSteps, 12) << "after a log-space decision the cube stays";
}

TEST_F(ProgressDialogTest, InSafeModeThereIsNoCube) {
  // Set before Open, as the dialog is created there, with or without the cube.
  TheSession().safeMode = true;
  CProgressDlg* dialog = CProgressDlg::Open();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->safeMode());
  EXPECT_EQ(GetDlgItem(dialog->GetSafeHwnd(), kProgressCube), nullptr);
  // Enough time for a turn, so the calls below really reach the point where a cube would be
  // stepped.
  win::AdvanceTickCountForTesting(1000);
  dialog->Animate();
  InstallIdleCallback(nullptr, 0, 0);
  dialog->Step();
  // Step is the one call that counts as progress; animating and idling leave the count alone.
  EXPECT_EQ(dialog->done(), 1);
}

TEST_F(ProgressDialogTest, RangesLabelsAndProgressLines) {
  CProgressDlg* dialog = CProgressDlg::Open();
  ASSERT_NE(dialog, nullptr);
  // A second Open hands back the dialog that is already there.
  EXPECT_EQ(CProgressDlg::Open(), dialog) << "one progress dialog at a time";
  EXPECT_EQ(Label(dialog), "Initializing...");
  dialog->SetRange(4, "Creating stored procedures [ set #1 / 11 ]...");
  EXPECT_EQ(Label(dialog), "Creating stored procedures [ set #1 / 11 ]...");
  dialog->Step();
  dialog->Step();
  EXPECT_EQ(dialog->done(), 2);
  // A new range starts counting at 0 and, without a text, keeps the label.
  dialog->SetRange(6);
  EXPECT_EQ(dialog->done(), 0);
  EXPECT_EQ(dialog->range(), 6);
  EXPECT_EQ(Label(dialog), "Creating stored procedures [ set #1 / 11 ]...");
  dialog->SetLabel(nullptr);
  EXPECT_EQ(Label(dialog), "Creating stored procedures [ set #1 / 11 ]...");
  // Reaches the label through the session, not through the dialog pointer.
  LogProgress("Adding messages...");
  EXPECT_EQ(Label(dialog), "Adding messages...");
  CProgressDlg::Close();
  EXPECT_EQ(TheProgressDialog(), nullptr);
  // A handle left here would send later progress lines to a destroyed window.
  EXPECT_EQ(TheSession().progressLabel, nullptr);
  // Both must cope with having no dialog, since the work can go on after it closes.
  StepProgress();
  AnimateProgress();
}

}  // namespace
