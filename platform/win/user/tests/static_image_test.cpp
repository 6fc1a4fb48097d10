// Static controls that show an icon or a bitmap named by their text, and
// LoadIcon of module and system icons.
#include <win/bitmap_resources.h>
#include <win/controls.h>
#include <win/kernel.h>

#include "control_fixture.h"

using namespace winuser_test;

namespace {

HINSTANCE TestModule() { return win::ModuleFromAddress(reinterpret_cast<const void*>(&TestModule)); }

constexpr COLORREF kGreen = RGB(0, 200, 0);
// A 4 x 4 icon in one colour, so a pixel of any other colour must come from the mask or from
// outside the icon.
const COLORREF kIconPixels[16] = {kGreen, kGreen, kGreen, kGreen, kGreen, kGreen, kGreen, kGreen,
                                  kGreen, kGreen, kGreen, kGreen, kGreen, kGreen, kGreen, kGreen};
// The 1 makes the top left pixel transparent; the zeros let the icon's colour show.
const BYTE kIconMask[16] = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
const COLORREF kBitmapPixels[6] = {RGB(0, 0, 200), RGB(0, 0, 200), RGB(0, 0, 200),
                                   RGB(0, 0, 200), RGB(0, 0, 200), RGB(0, 0, 200)};

class StaticImages : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    // The icon is registered by number and the bitmap by name, so the tests cover both ways in
    // which a static's text can refer to an image.
    const IconResource icon{137, nullptr, 4, 4, kIconPixels, kIconMask};
    win::RegisterIcons(TestModule(), &icon, 1);
    const BitmapResource bitmap{0, "BANNER", 3, 2, kBitmapPixels};
    win::RegisterBitmaps(TestModule(), &bitmap, 1);
  }
  // The text names the image and the instance argument says which module to search. The size of 50
  // x 50 fits neither image, so a static that does not resize itself is noticed.
  HWND MakeImage(const char* text, DWORD style, int id) {
    return CreateWindowEx(0, "Static", text, WS_CHILD | WS_VISIBLE | style, 10, 10, 50, 50, parent,
                          reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), TestModule(), nullptr);
  }
};

TEST_F(StaticImages, IconStaticLoadsItsIconFromItsModuleAndSizesToIt) {
  HICON icon = LoadIcon(TestModule(), MAKEINTRESOURCE(137));
  ASSERT_NE(icon, nullptr);
  // "#137" is the text form of the number 137 and must lead to the same handle.
  EXPECT_EQ(LoadIcon(TestModule(), "#137"), icon);
  EXPECT_EQ(LoadIcon(TestModule(), MAKEINTRESOURCE(138)), nullptr);
  EXPECT_NE(LoadIcon(nullptr, IDI_HAND), nullptr);
  // Module icons and system icons are separate: a null instance does not find an icon registered
  // by the module.
  EXPECT_EQ(LoadIcon(nullptr, MAKEINTRESOURCE(137)), nullptr);

  HWND picture = MakeImage("#137", SS_ICON, 5);
  EXPECT_EQ(reinterpret_cast<HICON>(SendMessage(picture, STM_GETICON, 0, 0)), icon);
  RECT r;
  GetClientRect(picture, &r);
  EXPECT_EQ(r.right, 4);
  EXPECT_EQ(r.bottom, 4);
  // The text served as the resource name and is not kept as the window's text.
  EXPECT_EQ(Text(picture), "");
  EXPECT_EQ(PixelOf(picture, 1, 1), 0x00C800u);
  EXPECT_EQ(PixelOf(picture, 0, 0), Rgb(GetSysColor(COLOR_BTNFACE)));  // the mask shows the background

  HICON hand = LoadIcon(nullptr, IDI_HAND);
  // STM_SETICON returns the icon it replaces, here still the one loaded at creation. The control
  // then grows from 4 to the 32 pixels of the new icon.
  EXPECT_EQ(reinterpret_cast<HICON>(SendMessage(picture, STM_SETICON, reinterpret_cast<WPARAM>(hand), 0)),
            icon);
  GetClientRect(picture, &r);
  EXPECT_EQ(r.right, 32);
  EXPECT_EQ(GetSystemMetrics(SM_CXICON), 32);
  // Image messages of the wrong kind are refused.
  EXPECT_EQ(SendMessage(picture, STM_SETIMAGE, IMAGE_BITMAP, 0), 0);
  // The refused bitmap request must have left the icon in place.
  EXPECT_EQ(reinterpret_cast<HICON>(SendMessage(picture, STM_GETIMAGE, IMAGE_ICON, 0)), hand);
}

TEST_F(StaticImages, BitmapStaticShowsTheNamedBitmap) {
  // The bitmap was registered as "BANNER", so this also checks that case does not matter.
  HWND banner = MakeImage("banner", SS_BITMAP, 6);
  ASSERT_NE(SendMessage(banner, STM_GETIMAGE, IMAGE_BITMAP, 0), 0);
  RECT r;
  GetClientRect(banner, &r);
  EXPECT_EQ(r.right, 3);
  EXPECT_EQ(r.bottom, 2);
  // The last pixel of the 3 x 2 bitmap; blue 200 is 0xC8 in the lowest byte.
  EXPECT_EQ(PixelOf(banner, 2, 1), 0x0000C8u);
  // An unknown name leaves the control without an image.
  HWND missing = MakeImage("NOSUCH", SS_BITMAP, 7);
  EXPECT_EQ(SendMessage(missing, STM_GETIMAGE, IMAGE_BITMAP, 0), 0);
}

TEST_F(StaticImages, NotifyingStaticReportsClicks) {
  HWND quiet = Make("Static", "text", SS_LEFT, 10, 10, 50, 20, 8);
  HWND notifying = Make("Static", "text", SS_LEFT | SS_NOTIFY, 10, 40, 50, 20, 9);
  // HTTRANSPARENT passes the mouse on to the window beneath, so a plain static never gets clicks
  // from the user. SS_NOTIFY makes it a target.
  EXPECT_EQ(SendMessage(quiet, WM_NCHITTEST, 0, 0), HTTRANSPARENT);
  EXPECT_EQ(SendMessage(notifying, WM_NCHITTEST, 0, 0), HTCLIENT);
  // Sent directly, the click skips the hit test, so the quiet static itself has to refrain from
  // notifying.
  SendMessage(quiet, WM_LBUTTONDOWN, MK_LBUTTON, 0);
  SendMessage(notifying, WM_LBUTTONDOWN, MK_LBUTTON, 0);
  SendMessage(notifying, WM_LBUTTONDBLCLK, MK_LBUTTON, 0);
  EXPECT_TRUE(Notifications(8).empty());
  EXPECT_EQ(Notifications(9), (std::vector<WORD>{STN_CLICKED, STN_DBLCLK}));
}

}  // namespace
