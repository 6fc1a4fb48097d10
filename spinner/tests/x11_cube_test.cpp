// A cube on a real X server (Xvfb, started here on a free display): its
// pixels read back from the server are the headless first frame, and a key
// sent with the XTest extension reaches the window.
#include <cairo.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <win/testing/xvfb.h>
#include <windisplay/windisplay.h>

#include <chrono>
#include <cstring>
#include <string>

#include "cube_test_support.h"

// Xlib last: its macros (None, Bool) would break the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

using namespace spinner_test;

using win::testing::PumpMessagesUntil;
using win::testing::XvfbServer;

TEST(X11Cube, MappedCubeShowsTheHeadlessFrameAndGetsKeys) {
  // A missing Xvfb skips the test, while an installed one that doesn't start fails it.
  if (!XvfbServer::Installed()) GTEST_SKIP() << "Xvfb is not installed (package xvfb)";
  XvfbServer server;
  ASSERT_TRUE(server.running()) << "Xvfb could not be started";
  ASSERT_TRUE(server.ShowWindowsHere());
  // Screen format, tick count and cursor are fixed before the cube is created, because its first
  // frame is compared pixel for pixel with a stored image.
  win::SetScreenFormat(1024, 768, 32, 96);
  win::SetTickCountForTesting(50000);
  SetCursorPos(128, 128);  // the window's centre: lit from straight ahead
  HWND frame = CreateParent(256, 256);
  HWND cube = CreateCube(frame, "NOTIMER", 256, 256);
  ASSERT_NE(cube, nullptr);
  // XGetImage on a window that isn't viewable is an X error, so the test waits for the window to
  // be shown before it reads any pixels.
  ASSERT_TRUE(PumpMessagesUntil([&] { return win::X11WindowShown(frame); }));
  win::DispatchPendingMessages();

  // A separate connection reads what the server really holds, not what the program believes it has
  // drawn.
  Display* reader = XOpenDisplay(server.name().c_str());
  ASSERT_NE(reader, nullptr);
  const Window x = static_cast<Window>(win::X11WindowOf(frame));
  XSync(reader, False);
  XImage* image = XGetImage(reader, x, 0, 0, 256, 256, AllPlanes, ZPixmap);
  ASSERT_NE(image, nullptr);
  const std::string golden = std::string(SPINNER_GOLDEN_DIR) + "/cube_first_frame.png";
  cairo_surface_t* expected = cairo_image_surface_create_from_png(golden.c_str());
  ASSERT_EQ(cairo_surface_status(expected), CAIRO_STATUS_SUCCESS);
  const auto* data = cairo_image_surface_get_data(expected);
  const int stride = cairo_image_surface_get_stride(expected);
  int different = 0;
  for (int y = 0; y < 256; ++y)
    for (int px = 0; px < 256; ++px) {
      uint32_t want;
      // Copying the four bytes reads cairo's pixel in native byte order without casting the byte
      // pointer to a wider type.
      std::memcpy(&want, data + y * stride + px * 4, 4);
      // Only the lower 24 bits, the colour, are compared; the top byte is alpha or unused.
      different += (XGetPixel(image, px, y) & 0xFFFFFF) != (want & 0xFFFFFF);
    }
  EXPECT_EQ(different, 0);
  cairo_surface_destroy(expected);
  XDestroyImage(image);

  // Two kinds of focus are needed: this one picks the cube inside the program, and XSetInputFocus
  // below directs the server's keys to the frame's X window.
  SetFocus(cube);
  int eventBase, errorBase, major, minor;
  ASSERT_TRUE(XTestQueryExtension(reader, &eventBase, &errorBase, &major, &minor));
  XSetInputFocus(reader, x, RevertToParent, CurrentTime);
  // XTest takes key codes, not symbols, so the code for "a" is looked up in the server's own
  // keyboard mapping.
  const KeyCode code = XKeysymToKeycode(reader, XK_a);
  XTestFakeKeyEvent(reader, code, True, CurrentTime);
  XTestFakeKeyEvent(reader, code, False, CurrentTime);
  // The fake events may still sit in this connection's output buffer; XSync sends them and waits
  // until the server has processed them.
  XSync(reader, False);
  bool gotKey = false, gotChar = false;
  // The loop polls every 2 ms while no message is waiting and gives up after 5 seconds, so a lost
  // key fails the expectations below instead of hanging the test.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!(gotKey && gotChar) && std::chrono::steady_clock::now() < end) {
    MSG msg;
    if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      usleep(2000);
      continue;
    }
    // WM_KEYDOWN carries the virtual key, an upper-case 'A' even without Shift, while WM_CHAR
    // carries the typed character 'a'.
    if (msg.hwnd == cube && msg.message == WM_KEYDOWN && msg.wParam == 'A') gotKey = true;
    if (msg.hwnd == cube && msg.message == WM_CHAR && msg.wParam == 'a') gotChar = true;
    // WM_CHAR is produced from the key-down message here; without this call gotChar would stay
    // false until the deadline.
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  EXPECT_TRUE(gotKey);
  EXPECT_TRUE(gotChar);
  XCloseDisplay(reader);
  DestroyWindow(frame);
  // Ends the use of the tick count set at the start, so that later tests don't run on it.
  win::UseRealClock();
}

// A window with a caption shows its client area as the X window, framed by
// the window manager; clicks there arrive in client coordinates.
TEST(X11Cube, CaptionedWindowShowsItsClientArea) {
  if (!XvfbServer::Installed()) GTEST_SKIP() << "Xvfb is not installed (package xvfb)";
  XvfbServer server;
  ASSERT_TRUE(server.running()) << "Xvfb could not be started";
  ASSERT_TRUE(server.ShowWindowsHere());
  HWND frame = CreateParent(300, 200, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  // The cube is 100 x 100 and sits at 20, 30 in the frame's client area; the click below relies on
  // this offset.
  HWND cube = CreateCube(frame, "NOTIMER", 100, 100, 20, 30);
  ASSERT_TRUE(PumpMessagesUntil([&] { return win::X11WindowShown(frame); }));
  win::DispatchPendingMessages();
  Display* reader = XOpenDisplay(server.name().c_str());
  ASSERT_NE(reader, nullptr);
  const Window x = static_cast<Window>(win::X11WindowOf(frame));
  XWindowAttributes attributes;
  XGetWindowAttributes(reader, x, &attributes);
  RECT client;
  GetClientRect(frame, &client);
  // A client rectangle starts at 0, 0, so its right and bottom are its width and height.
  EXPECT_EQ(attributes.width, client.right);
  EXPECT_EQ(attributes.height, client.bottom);
  // The 200 x 150 part is smaller than the 300 x 200 window, leaving room for caption and borders.
  // The expected colours come from the program's own copy of the window, not from a stored image.
  XImage* image = XGetImage(reader, x, 0, 0, 200, 150, AllPlanes, ZPixmap);
  ASSERT_NE(image, nullptr);
  int different = 0;
  for (int y = 0; y < 150; ++y)
    for (int px = 0; px < 200; ++px)
      different += (XGetPixel(image, px, y) & 0xFFFFFF) != win::WindowPixel(frame, px, y);
  EXPECT_EQ(different, 0);
  XDestroyImage(image);
  // A click at 30, 40 of the X window is 10, 10 in the cube.
  XTestFakeMotionEvent(reader, -1, attributes.x + 30, attributes.y + 40, CurrentTime);
  // Button events carry no position and act where the pointer is, so the motion must come first.
  // Taking the cube's offset 20, 30 from 30, 40 leaves 10, 10.
  XTestFakeButtonEvent(reader, 1, True, CurrentTime);
  XTestFakeButtonEvent(reader, 1, False, CurrentTime);
  XSync(reader, False);
  // A negative x means that no click has arrived yet and keeps the loop going until the deadline.
  POINT seen{-1, -1};
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (seen.x < 0 && std::chrono::steady_clock::now() < end) {
    MSG msg;
    if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      usleep(2000);
      continue;
    }
    if (msg.hwnd == cube && msg.message == WM_LBUTTONDOWN)
      seen = POINT{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
    DispatchMessage(&msg);
  }
  EXPECT_EQ(seen.x, 10);
  EXPECT_EQ(seen.y, 10);
  XCloseDisplay(reader);
  DestroyWindow(frame);
}
