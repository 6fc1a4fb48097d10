#include "backdrop.h"

#include <gtest/gtest.h>
#include <win/gdi.h>
#include <win/menus.h>
#include <win/testing/scripted_dialogs.h>
#include <win/testing/scripted_message_boxes.h>
#include <win/user.h>

#include "messages_window.h"
#include "page_setup.h"
#include "session.h"
#include "setup_app.h"
#include "sql_calls.h"

using namespace srvsetup;

namespace {

// A memory device context with a bitmap of the given size.
class Canvas {
 public:
  Canvas(int width, int height) : dc_(CreateCompatibleDC(nullptr)) {
    HDC screen = GetDC(nullptr);
    bitmap_ = CreateCompatibleBitmap(screen, width, height);
    ReleaseDC(nullptr, screen);
    old_ = SelectObject(dc_, bitmap_);
  }
  ~Canvas() {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  HDC dc() const { return dc_; }
  // Takes the bitmap out of the context, for use in another one.
  HBITMAP Detach() {
    SelectObject(dc_, old_);
    HBITMAP bitmap = bitmap_;
    bitmap_ = CreateBitmap(1, 1, 1, 1, nullptr);
    old_ = SelectObject(dc_, bitmap_);
    return bitmap;
  }

 private:
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ old_;
};

TEST(BackdropTest, BandColoursFromTheTop) {
  Canvas canvas(40, 768);
  PaintBands(canvas.dc(), 40, 768);
  EXPECT_EQ(GetPixel(canvas.dc(), 5, 0), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(canvas.dc(), 5, 7), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(canvas.dc(), 5, 8), RGB(0, 0, 253));
  EXPECT_EQ(GetPixel(canvas.dc(), 5, 16), RGB(0, 0, 251));
  EXPECT_EQ(BandColour(768, 200), RGB(0, 0, 0));
}

TEST(BackdropTest, ABackdropUnderEightPixelsPaintsOneBand) {
  Canvas canvas(10, 3);
  PaintBands(canvas.dc(), 10, 3);
  EXPECT_EQ(GetPixel(canvas.dc(), 0, 0), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(canvas.dc(), 9, 2), RGB(0, 0, 255));
  EXPECT_EQ(BandColour(3, 0), RGB(0, 0, 255));
  EXPECT_EQ(BandColour(0, 1), RGB(0, 0, 0));
}

TEST(BackdropTest, BlackPixelsOfThePictureShowTheGradient) {
  Canvas screen(64, 64);
  PaintBands(screen.dc(), 64, 64);
  Canvas picture(4, 1);
  SetPixel(picture.dc(), 0, 0, RGB(0, 0, 0));
  SetPixel(picture.dc(), 1, 0, RGB(200, 100, 50));
  SetPixel(picture.dc(), 2, 0, RGB(0, 0, 0));
  SetPixel(picture.dc(), 3, 0, RGB(255, 255, 255));
  HBITMAP source = picture.Detach();
  HBITMAP composed = ComposePicture(screen.dc(), source, 0, 16, 4, 1);
  ASSERT_NE(composed, nullptr);
  HDC check = CreateCompatibleDC(screen.dc());
  HGDIOBJ old = SelectObject(check, composed);
  EXPECT_EQ(GetPixel(check, 0, 0), RGB(0, 0, 255 - 31 * 2));
  EXPECT_EQ(GetPixel(check, 1, 0), RGB(200, 100, 50));
  EXPECT_EQ(GetPixel(check, 2, 0), RGB(0, 0, 255 - 31 * 2));
  EXPECT_EQ(GetPixel(check, 3, 0), RGB(255, 255, 255));
  SelectObject(check, old);
  DeleteDC(check);
  DeleteObject(composed);
  DeleteObject(source);
}

TEST(BackdropTest, PictureAndFramePlaces) {
  EXPECT_EQ(PictureTop(768, 100), 328);
  EXPECT_EQ(PictureTop(768, 101), 328);
  EXPECT_EQ(PictureTop(100, 80), 64);
  const RECT frame = MainFramePlace(1024, 768);
  EXPECT_EQ(frame.left, 341);
  EXPECT_EQ(frame.top, 0);
  EXPECT_EQ(frame.right - frame.left, 682);
  EXPECT_EQ(frame.bottom - frame.top, 614);
}

int NoClient(int, int) { return 0; }

void CheckMessagesWindow() {
  ASSERT_NE(MessagesWindow(), nullptr);
  HWND window = MessagesWindow()->GetSafeHwnd();
  ASSERT_NE(window, nullptr);
  RECT place{};
  GetWindowRect(window, &place);
  EXPECT_EQ(place.left, 10);
  EXPECT_EQ(place.top, GetSystemMetrics(SM_CYSCREEN) - 170);
  EXPECT_EQ(place.right, GetSystemMetrics(SM_CXSCREEN) - 20);
  EXPECT_EQ(place.bottom, GetSystemMetrics(SM_CYSCREEN) - 40);
  HMENU menu = GetSystemMenu(window, FALSE);
  ASSERT_EQ(GetMenuItemCount(menu), 10);
  const UINT ids[] = {SC_RESTORE, SC_MOVE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE, 0, 100, 101, 0, 32782};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(GetMenuItemID(menu, i), ids[i]) << i;
  EXPECT_EQ(GetMenuState(menu, SC_CLOSE, MF_BYCOMMAND), static_cast<UINT>(-1));
  SendMessage(window, WM_CLOSE, 0, 0);
  SendMessage(window, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_TRUE(IsWindow(window));
}

TEST(SetupAppTest, WithoutTheClientLayerStartUpGoesOn) {
  win::testing::ScriptedMessageBoxes boxes;
  boxes.Answer(IDOK);
  win::testing::ScriptedDialogs dialogs;
  // The first tick makes the messages window, which lives as long as the
  // background window.
  dialogs.Answer([](HWND backdrop) {
    EXPECT_EQ(TheSession().backdrop, backdrop);
    SendMessage(backdrop, WM_TIMER, 1, 0);
    CheckMessagesWindow();
    HWND frame = AfxGetMainWnd()->GetSafeHwnd();
    RECT place{};
    GetWindowRect(frame, &place);
    const RECT expected = MainFramePlace(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    EXPECT_EQ(place.left, expected.left);
    EXPECT_EQ(place.top, 0);
    EXPECT_EQ(place.right, expected.right);
    EXPECT_EQ(place.bottom, expected.bottom);
    EXPECT_FALSE(IsWindowVisible(frame));
  });
  // Then the wizard's welcome page, left with Exit and Yes.
  dialogs.Answer([](HWND welcome) { SendDlgItemMessage(welcome, kPageExitButton, BM_CLICK, 0, 0); });
  boxes.Answer(IDYES);
  Sql().initOpenClient = &NoClient;
  CSetupApp app;
  char commandLine[] = "x unsafely";
  app.m_lpCmdLine = commandLine;
  EXPECT_TRUE(app.InitInstance());
  ASSERT_EQ(boxes.count(), 2u);
  EXPECT_EQ(boxes.boxes()[0].text, "No OpenClient");
  EXPECT_EQ(boxes.boxes()[1].text, "Do you really want to quit Server Side Install ?");
  EXPECT_EQ(dialogs.captions(), (std::vector<std::string>{"", "Welcome"}));
  EXPECT_TRUE(TheSession().safeMode);
  EXPECT_FALSE(TheSession().repositoryDataFile);
}

}  // namespace
