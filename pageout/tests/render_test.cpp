#include <cairo.h>

#include <cstdlib>
#include <string>

#include "print_fixture.h"

namespace {

// A page rendered by poppler at 72 dpi: one pixel per point.
class RenderedPage {
 public:
  RenderedPage(const std::string& pdf, const std::string& prefix) {
    std::string command = "pdftoppm -r 72 -f 1 -l 1 -png -singlefile '" + pdf + "' '" + prefix + "'";
    ok_ = std::system(command.c_str()) == 0;
    surface_ = cairo_image_surface_create_from_png((prefix + ".png").c_str());
  }
  ~RenderedPage() { cairo_surface_destroy(surface_); }
  bool ok() const { return ok_ && cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS; }
  int width() const { return cairo_image_surface_get_width(surface_); }
  // Grey level (0 black, 255 white) of the pixel under 0.1 mm position x, y.
  int Level(long x, long y) const {
    int px = static_cast<int>(Points(x)), py = static_cast<int>(Points(y));
    auto* row = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surface_) +
                                            py * cairo_image_surface_get_stride(surface_));
    uint32_t p = row[px];
    return static_cast<int>((((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF)) / 3);
  }

 private:
  bool ok_ = false;
  cairo_surface_t* surface_ = nullptr;
};

TEST_F(PrintJobTest, RenderedPageShowsGreyFillFrameAndShadow) {
  ASSERT_TRUE(Start());
  prn_DefZoneText(PRN_FRAME | PRN_SHADOW | PRN_GREY, nullptr, 0, 0, 0, nullptr, nullptr);
  prn_AddText("Shaded");
  prn_AddText("zone");
  prn_EndZone();
  PdfReader pdf = Finish();
  RenderedPage page(out_, (dir_ / "page").string());
  ASSERT_TRUE(page.ok());
  EXPECT_EQ(page.width(), 596);
  // Zone: 200..1899 across, from the body top at 300; two 3.5 mm lines.
  const long top = 300, bottom = 300 + 25 + 2 * 35 + 25;
  EXPECT_NEAR(page.Level(1000, top + 15), 240, 4);  // grey inside the frame
  EXPECT_NEAR(page.Level(1700, bottom - 10), 240, 4);
  EXPECT_LT(page.Level(1899 - 8, top + 100), 40);  // right shadow bar
  EXPECT_LT(page.Level(1000, bottom + 8), 40);     // bottom shadow bar
  EXPECT_GT(page.Level(1000, bottom + 40), 250);   // white below
  EXPECT_GT(page.Level(150, top + 50), 250);       // white left of the zone
  EXPECT_GT(page.Level(1899 - 8, top + 10), 250);  // shadow starts 2.4 mm down
}

}  // namespace
