// Printer DCs take paper, orientation and resolution from a DEVMODE.
#include <gtest/gtest.h>
#include <win/gdi.h>
#include <win/gdi_print.h>

#include <cstddef>

namespace {

// Pairs the settings put into a DEVMODE with the resolution and page size in pixels expected back.
// Page sizes drop the fraction: A5 is 148 mm wide, and 148 / 25.4 * 600 = 3496.06 gives 3496.
// Custom lengths are in tenths of a millimetre, so a width of 1000 is 100 mm, or 2362 pixels at
// 600 dpi.
struct DevModeCase {
  const char* what;
  DWORD fields;
  short paper, orientation, quality, length, width;
  WORD size;
  int dpi, horzRes, vertRes;
};

TEST(DevModeTest, CreateDCHonoursPaperOrientationAndResolution) {
  const WORD full = sizeof(DEVMODE);
  // A structure declared this short has no orientation member, so the landscape request in its row
  // must be ignored although its dmFields bit is set, and the portrait 4960 x 7015 stays.
  const WORD cut = offsetof(DEVMODE, dmOrientation);  // ends before every setting
  const DevModeCase cases[] = {
      {"none set", 0, 0, 0, 0, 0, 0, full, 600, 4960, 7015},
      {"landscape", DM_ORIENTATION, 0, DMORIENT_LANDSCAPE, 0, 0, 0, full, 600, 7015, 4960},
      {"A5 portrait", DM_PAPERSIZE | DM_ORIENTATION, DMPAPER_A5, DMORIENT_PORTRAIT, 0, 0, 0, full, 600, 3496,
       4960},
      {"letter at 300", DM_PAPERSIZE | DM_PRINTQUALITY, DMPAPER_LETTER, 0, 300, 0, 0, full, 300, 2550, 3300},
      {"custom 100x50 mm", DM_PAPERLENGTH | DM_PAPERWIDTH, 0, 0, 0, 500, 1000, full, 600, 2362, 1181},
      {"fields beyond dmSize", DM_ORIENTATION, 0, DMORIENT_LANDSCAPE, 0, 0, 0, cut, 600, 4960, 7015},
      {"unknown paper code", DM_PAPERSIZE, 999, 0, 0, 0, 0, full, 600, 4960, 7015},
  };
  for (const DevModeCase& c : cases) {
    SCOPED_TRACE(c.what);
    DEVMODE mode{};
    mode.dmSize = c.size;
    mode.dmFields = c.fields;
    mode.dmPaperSize = c.paper;
    mode.dmOrientation = c.orientation;
    mode.dmPrintQuality = c.quality;
    mode.dmPaperLength = c.length;
    mode.dmPaperWidth = c.width;
    // The mode is read at creation, so it has to be filled in completely before this call.
    HDC dc = CreateDC("pdf", "DevMode Printer", "/tmp", &mode);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), c.dpi);
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), c.horzRes);
    EXPECT_EQ(GetDeviceCaps(dc, VERTRES), c.vertRes);
    DeleteDC(dc);
  }
}

}  // namespace
