// Progress scales on the headless display: bars and percentage text in
// pixels, records of one block, the class registered once, lock failures.
#include <gtest/gtest.h>
#include <stepgauge/stepgauge.h>
#include <win/gdi.h>
#include <win/kernel.h>
#include <win/testing/scripted_message_boxes.h>
#include <win/user.h>

namespace {

// Runs the scales on a headless display and checks the records, the pixels and the message boxes.
// The fixture gives each test a visible host window and a fresh block of four records with a white
// background and a blue bar. Tests change records through the setters or directly, then read the
// bar's length back by counting blue pixels on a row below the text. A lock failure is armed right
// before the call or message that is to meet it.
constexpr uint32_t kWhite = 0xFFFFFF, kBlue = 0x0000FF, kBlack = 0;

class StepGaugeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "GAUGE_HOST";
    RegisterClass(&wc);
    host = CreateWindowEx(0, "GAUGE_HOST", "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr,
                          nullptr, nullptr);
    // GHND zeroes the block, so each record starts at 0 %, not ended and with no window; several
    // tests rely on this.
    block = GlobalAlloc(GHND, 4 * sizeof(StepGaugeItem));
    auto* items = static_cast<StepGaugeItem*>(GlobalLock(block));
    for (int i = 0; i < 4; ++i) {
      items[i].background = RGB(255, 255, 255);
      items[i].bar = RGB(0, 0, 255);
    }
    GlobalUnlock(block);
  }
  void TearDown() override {
    DestroyWindow(host);
    GlobalFree(block);
  }
  // Returns a copy, which stays valid after the unlock. The index is not checked and must be 0 to
  // 3.
  StepGaugeItem Record(int index) {
    auto* items = static_cast<StepGaugeItem*>(GlobalLock(block));
    StepGaugeItem copy = items[index];
    GlobalUnlock(block);
    return copy;
  }
  // Bar pixels on a row below the text.
  int BarWidth(HWND gauge, int row) {
    RECT c;
    GetClientRect(gauge, &c);
    int width = 0;
    // The frame's columns are left out. At 42 % of 200 the bar covers columns 0 to 83; 83 blue
    // ones are counted from column 1, and the added one makes 84.
    for (int x = 1; x < c.right - 1; ++x) width += win::WindowPixel(gauge, x, row) == kBlue;
    return width + 1;  // the frame covers the bar's first column
  }
  HWND host = nullptr;
  HGLOBAL block = nullptr;
};

}  // namespace

TEST_F(StepGaugeTest, CreateWritesTheWindowIntoTheRecordAndPaints) {
  HWND gauge = StepGaugeCreate(block, 2, 10, 10, 200, 40, host);
  ASSERT_NE(gauge, nullptr);
  EXPECT_EQ(Record(2).window, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(gauge)));
  EXPECT_EQ(Record(1).window, 0u);
  EXPECT_EQ(GetParent(gauge), host);
  // 0 %: no bar, the black frame, white inside.
  EXPECT_EQ(win::WindowPixel(gauge, 0, 35), kBlack);
  EXPECT_EQ(win::WindowPixel(gauge, 199, 35), kBlack);
  EXPECT_EQ(win::WindowPixel(gauge, 5, 35), kWhite);
}

TEST_F(StepGaugeTest, BarFollowsThePercentage) {
  HWND gauge = StepGaugeCreate(block, 0, 0, 0, 200, 40, host);
  struct Case {
    int percentage;
    int width;
  };
  for (const Case& c : {Case{42, 84}, Case{50, 100}, Case{100, 200}, Case{-5, 1}}) {
    StepGaugeSetAbsAdvance(block, 0, c.percentage);
    // A full bar measures 199, not 200, since the frame also covers its last column. With no bar
    // the count is 0 and the result 1, hence the 1 expected for -5.
    EXPECT_EQ(BarWidth(gauge, 35), std::min(c.width, 199)) << c.percentage;
  }
  StepGaugeSetAbsAdvance(block, 0, 42);
  EXPECT_EQ(win::WindowPixel(gauge, 83, 35), kBlue);
  EXPECT_EQ(win::WindowPixel(gauge, 84, 35), kWhite);
}

TEST_F(StepGaugeTest, RelativeAdvancePastTheEndIsClippedAndEndFillsTheBar) {
  HWND gauge = StepGaugeCreate(block, 1, 0, 0, 200, 40, host);
  StepGaugeSetAbsAdvance(block, 1, 95);
  StepGaugeSetRelAdvance(block, 1, 10);
  EXPECT_EQ(Record(1).percentage, 105);
  EXPECT_EQ(BarWidth(gauge, 35), 199);
  // Going back to 30 first proves that the full bar comes from `ended` and not from the
  // percentage.
  StepGaugeSetAbsAdvance(block, 1, 30);
  StepGaugeSetEnd(block, 1);
  EXPECT_EQ(Record(1).ended, 1);
  EXPECT_EQ(BarWidth(gauge, 35), 199);
}

TEST_F(StepGaugeTest, PercentageTextIsCentredAndWhiteUnderTheBar) {
  HWND gauge = StepGaugeCreate(block, 0, 0, 0, 200, 40, host);
  // The text's pixels: measured in the same font on the scale's DC.
  HDC dc = GetDC(gauge);
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  SIZE size;
  GetTextExtentPoint(dc, "0 %", 3, &size);
  ReleaseDC(gauge, dc);
  // The limits start inverted so that the first text pixel sets all four; `right` stays -1 when
  // nothing was drawn. At 0 % there is no bar, so whatever is not white inside the frame is text.
  int left = 200, right = -1, top = 40, bottom = -1;
  for (int y = 1; y < 39; ++y)
    for (int x = 1; x < 199; ++x)
      if (win::WindowPixel(gauge, x, y) != kWhite) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  ASSERT_GE(right, 0) << "no text drawn";
  // The same centring as in Paint; the 4 below is Paint's distance from the top edge to the text.
  const int start = (200 - size.cx) / 2;
  EXPECT_GE(left, start);
  EXPECT_LT(right, start + size.cx);
  EXPECT_GE(top, 4);
  EXPECT_LT(bottom, 4 + size.cy);
  // Ended: the bar covers the text, whose pixels come out white.
  StepGaugeSetEnd(block, 0);
  int whiteInText = 0;
  // The full bar has replaced the white background on these rows, so white can now come only from
  // inverted text.
  for (int y = top; y <= bottom; ++y)
    for (int x = 1; x < 199; ++x) whiteInText += win::WindowPixel(gauge, x, y) == kWhite;
  EXPECT_GT(whiteInText, 0);
}

TEST_F(StepGaugeTest, EachScaleRepaintsItsOwnRecord) {
  HWND first = StepGaugeCreate(block, 0, 0, 0, 100, 40, host);
  HWND fourth = StepGaugeCreate(block, 3, 0, 50, 100, 40, host);
  auto* items = static_cast<StepGaugeItem*>(GlobalLock(block));
  // Written without a setter, so nothing is repainted until the invalidation below.
  items[0].percentage = 20;
  items[3].percentage = 70;
  GlobalUnlock(block);
  // Covered and uncovered: both are painted again from their records.
  InvalidateRect(host, nullptr, TRUE);
  win::DispatchPendingMessages();
  // The scales are 100 pixels wide, so the bar's length in pixels equals the percentage.
  EXPECT_EQ(BarWidth(first, 35), 20);
  EXPECT_EQ(BarWidth(fourth, 35), 70);
  // The registration mark lasts for the whole process, so the count is 1 however many tests
  // created scales before.
  EXPECT_EQ(win::ClassRegistrationsForTesting("STEPGAUGE"), 1);
}

TEST_F(StepGaugeTest, RecordsOutsideTheBlockAreRefused) {
  EXPECT_EQ(StepGaugeCreate(block, 4, 0, 0, 100, 40, host), nullptr);
  EXPECT_EQ(StepGaugeCreate(block, -1, 0, 0, 100, 40, host), nullptr);
  const size_t before = GlobalSize(block);
  StepGaugeSetAbsAdvance(block, 4, 50);  // nothing written past the block
  StepGaugeSetEnd(block, 1000);
  EXPECT_EQ(GlobalSize(block), before);
  EXPECT_EQ(Record(3).percentage, 0);
}

TEST_F(StepGaugeTest, UnlockableBlockAtCreateIsReported) {
  win::testing::ScriptedMessageBoxes boxes;
  boxes.Answer(IDOK);
  // The failure meets the first lock in StepGaugeCreate, so no window is created and only that
  // function's own message appears.
  win::FailGlobalMemoryForTesting(win::GlobalOp::Lock, 1);
  EXPECT_EQ(StepGaugeCreate(block, 0, 0, 0, 100, 40, host), nullptr);
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.boxes()[0].text, "Unable to lock scale str");
  EXPECT_EQ(boxes.boxes()[0].caption, "Debug");
  EXPECT_EQ(boxes.boxes()[0].flags, MB_OK);
}

TEST_F(StepGaugeTest, UnlockableBlockAtPaintIsReportedOnceAndValidated) {
  HWND gauge = StepGaugeCreate(block, 0, 0, 0, 100, 40, host);
  win::testing::ScriptedMessageBoxes boxes;
  boxes.Answer(IDOK);
  for (int i = 0; i < 3; ++i) {
    win::FailGlobalMemoryForTesting(win::GlobalOp::Lock, 1);
    InvalidateRect(gauge, nullptr, TRUE);
    win::DispatchPendingMessages();
    RECT box;
    // The failure path still calls BeginPaint and EndPaint, so no update area is left to bring the
    // paint back.
    EXPECT_FALSE(GetUpdateRect(gauge, &box, FALSE));
  }
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.boxes()[0].text, "on evt: Unable to lock scale str");
}

TEST_F(StepGaugeTest, UnlockableBlockAtWmCreateLeavesAnUnboundScale) {
  ASSERT_NE(StepGaugeCreate(block, 0, 0, 0, 100, 40, host), nullptr);  // registers the class
  win::testing::ScriptedMessageBoxes boxes;
  boxes.Answer(IDOK);
  boxes.Answer(IDOK);
  // The creation pair as StepGaugeCreate passes it, with a freed block.
  struct {
    // The members must match CreationPair in type and order, because the window procedure casts
    // the pointer to that type.
    HGLOBAL block;
    int index;
  } pair{GlobalAlloc(GHND, 32), 0};
  GlobalFree(pair.block);
  HWND gauge = CreateWindowEx(0, "STEPGAUGE", "", WS_CHILD | WS_VISIBLE, 0, 50, 100, 40, host, nullptr,
                              nullptr, &pair);
  ASSERT_NE(gauge, nullptr);
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.boxes()[0].text, "Create, unable to lock scale str");
  // The window has no block, so its first paint brings the second box; the further dispatch must
  // not add a third.
  win::DispatchPendingMessages();
  win::DispatchPendingMessages();
  ASSERT_EQ(boxes.count(), 2u);
  EXPECT_EQ(boxes.boxes()[1].text, "on evt: Unable to lock scale str");
}
