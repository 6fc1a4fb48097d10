// The TAVREL_3D_CUBE class through its windows: driving by window text,
// the instance table, the keep flag, depth changes and the first frame.
#include <cairo.h>
#include <gtest/gtest.h>
#include <spinner/spinner.h>

#include <cstdlib>
#include <cstring>
#include <fstream>

#include "cube_test_support.h"

using namespace spinner_test;

class CubeWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    win::SetScreenFormat(1024, 768, 32, 96);
    win::SetTickCountForTesting(50000);
    InitTavrel3DCubeLibrary();
    parent = CreateParent(400, 300);
  }
  void TearDown() override {
    DestroyWindow(parent);
    win::UseRealClock();
  }
  HWND parent = nullptr;
};

TEST_F(CubeWindowTest, WindowTextChoosesTheTimerPeriodOrNone) {
  struct Case {
    const char* text;
    int period;  // 0: stepped by its program
  };
  for (const Case& c : {Case{"NOTIMER", 0}, Case{"notimerX", 0}, Case{"NoTimer 250", 0}, Case{"250", 250},
                        Case{"", 100}, Case{"User1", 100}}) {
    HWND cube = CreateCube(parent, c.text, 64, 64);
    ASSERT_NE(cube, nullptr) << c.text;
    const std::vector<uint32_t> first = Pixels(cube);
    if (c.period == 0) {
      // One frame at once: the cube stands in the middle, not background.
      EXPECT_NE(win::WindowPixel(cube, 32, 32), win::WindowPixel(cube, 0, 0)) << c.text;
      win::AdvanceTickCountForTesting(10000);
      EXPECT_EQ(TimerMessagesFor(cube), 0) << c.text;
    } else {
      win::AdvanceTickCountForTesting(static_cast<DWORD>(c.period - 1));
      EXPECT_EQ(TimerMessagesFor(cube), 0) << c.text;
      win::AdvanceTickCountForTesting(1);
      EXPECT_EQ(TimerMessagesFor(cube), 1) << c.text;
    }
    EXPECT_EQ(SendMessage(cube, WM_GETDLGCODE, 0, 0), DLGC_STATIC);
    DestroyWindow(cube);
  }
}

TEST_F(CubeWindowTest, TheNinthCubeIsEmptyUntilASlotFrees) {
  std::vector<HWND> cubes;
  for (int i = 0; i < 9; ++i) cubes.push_back(CreateCube(parent, "User1", 40, 40, i * 40, 0));
  win::AdvanceTickCountForTesting(100);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(TimerMessagesFor(cubes[i]), 1) << i;
  EXPECT_EQ(TimerMessagesFor(cubes[8]), 0);
  // Its paint only validates.
  RECT box;
  win::DispatchPendingMessages();
  EXPECT_FALSE(GetUpdateRect(cubes[8], &box, FALSE));
  DestroyWindow(cubes[3]);
  HWND again = CreateCube(parent, "User1", 40, 40, 0, 100);
  win::AdvanceTickCountForTesting(100);
  EXPECT_EQ(TimerMessagesFor(again), 1);
}

TEST_F(CubeWindowTest, KeepFlagHoldsTheFaceStoreWithoutCubes) {
  const size_t none = win::LiveGlobalBlocks();
  HWND cube = CreateCube(parent, "User1", 32, 32);
  // Eight shaded copies at 32 bits per pixel and the cube's bits.
  EXPECT_EQ(win::LiveGlobalBlocks(), none + 9);
  DestroyWindow(cube);
  EXPECT_EQ(win::LiveGlobalBlocks(), none);
  EXPECT_NE(StoreCubeBitmaps(1), 0);
  EXPECT_EQ(win::LiveGlobalBlocks(), none + 8);
  cube = CreateCube(parent, "User1", 32, 32);
  DestroyWindow(cube);
  EXPECT_EQ(win::LiveGlobalBlocks(), none + 8);
  EXPECT_NE(StoreCubeBitmaps(0), 0);
  EXPECT_EQ(win::LiveGlobalBlocks(), none);
}

TEST_F(CubeWindowTest, ADepthChangeRebuildsStoreAndBitmapAtTheNextStep) {
  const size_t none = win::LiveGlobalBlocks();
  HWND cube = CreateCube(parent, "NOTIMER", 48, 48);
  EXPECT_EQ(win::LiveGlobalBlocks(), none + 9);
  win::SetScreenFormat(0, 0, 8, 0);
  EXPECT_EQ(win::LiveGlobalBlocks(), none + 9);  // nothing until the step
  SendMessage(cube, WM_USER, 0, 0);
  // At 8 bits per pixel one unshaded copy.
  EXPECT_EQ(win::LiveGlobalBlocks(), none + 2);
  win::SetScreenFormat(0, 0, 16, 0);
  SendMessage(cube, WM_USER, 0, 0);
  EXPECT_EQ(win::LiveGlobalBlocks(), none + 9);
  EXPECT_NE(win::WindowPixel(cube, 24, 24), win::WindowPixel(cube, 0, 0));
}

TEST_F(CubeWindowTest, StepsByMessageTurnWithTheClock) {
  HWND cube = CreateCube(parent, "NOTIMER", 96, 96);
  const std::vector<uint32_t> first = Pixels(cube);
  SendMessage(cube, WM_USER, 0, 0);  // no time passed: the same picture
  EXPECT_EQ(Pixels(cube), first);
  win::AdvanceTickCountForTesting(100);
  SendMessage(cube, WM_USER, 0, 0);
  EXPECT_NE(Pixels(cube), first);
}

TEST_F(CubeWindowTest, StepsByTimerTurnTheCube) {
  HWND cube = CreateCube(parent, "User1", 96, 96);
  win::AdvanceTickCountForTesting(100);
  ASSERT_EQ(TimerMessagesFor(cube), 1);
  const std::vector<uint32_t> first = Pixels(cube);
  win::AdvanceTickCountForTesting(100);
  ASSERT_EQ(TimerMessagesFor(cube), 1);
  EXPECT_NE(Pixels(cube), first);
}

TEST_F(CubeWindowTest, AnEmptyClientAreaDrawsNothing) {
  for (auto [w, h] : {std::pair{0, 50}, std::pair{50, 0}}) {
    HWND cube = CreateCube(parent, "NOTIMER", w, h);
    ASSERT_NE(cube, nullptr);
    win::AdvanceTickCountForTesting(100);
    SendMessage(cube, WM_USER, 0, 0);
    win::DispatchPendingMessages();
    DestroyWindow(cube);
  }
}

// The first frame of a 256 x 256 cube, lit from straight ahead, against the
// picture kept with the tests. CORVANT_WRITE_GOLDEN=1 writes it anew.
TEST_F(CubeWindowTest, FirstFrameMatchesTheGoldenPicture) {
  HWND frame = CreateParent(256, 256);
  POINT centre{128, 128};
  ClientToScreen(frame, &centre);
  SetCursorPos(centre.x, centre.y);
  HWND cube = CreateCube(frame, "NOTIMER", 256, 256);
  win::DispatchPendingMessages();
  const std::string golden = std::string(SPINNER_GOLDEN_DIR) + "/cube_first_frame.png";
  if (const char* write = std::getenv("CORVANT_WRITE_GOLDEN"); write && *write == '1') {
    ASSERT_TRUE(win::SaveWindowPng(cube, golden.c_str()));
  }
  cairo_surface_t* expected = cairo_image_surface_create_from_png(golden.c_str());
  ASSERT_EQ(cairo_surface_status(expected), CAIRO_STATUS_SUCCESS) << golden;
  ASSERT_EQ(cairo_image_surface_get_width(expected), 256);
  const auto* data = cairo_image_surface_get_data(expected);
  const int stride = cairo_image_surface_get_stride(expected);
  int different = 0;
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      uint32_t want;
      std::memcpy(&want, data + y * stride + x * 4, 4);
      different += (want & 0xFFFFFF) != win::WindowPixel(cube, x, y);
    }
  cairo_surface_destroy(expected);
  EXPECT_EQ(different, 0);
  // The picture stays inside the window: its corners are background.
  const uint32_t background = 0xC0C0C0;
  EXPECT_EQ(win::WindowPixel(cube, 0, 0), background);
  EXPECT_EQ(win::WindowPixel(cube, 255, 255), background);
  EXPECT_EQ(win::WindowPixel(cube, 255, 0), background);
  DestroyWindow(frame);
}

TEST_F(CubeWindowTest, APartlyLoadedFaceStoreStillDraws) {
  // Three shaded copies cannot be allocated: their faces are left out.
  win::FailGlobalMemoryForTesting(win::GlobalOp::Alloc, 3);
  HWND cube = CreateCube(parent, "NOTIMER", 64, 64);
  ASSERT_NE(cube, nullptr);
  win::AdvanceTickCountForTesting(100);
  SendMessage(cube, WM_USER, 0, 0);
  // Freed while the cube runs: the next step loads it again.
  StoreCubeBitmaps(0);
  win::AdvanceTickCountForTesting(100);
  SendMessage(cube, WM_USER, 0, 0);
  EXPECT_NE(win::WindowPixel(cube, 32, 32), win::WindowPixel(cube, 0, 0));
  DestroyWindow(cube);
}
