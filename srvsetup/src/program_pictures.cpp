// The program's pictures: the backdrop picture (bitmap 114), the
// application icon (2) and the warning icon (137), drawn here.
#include <win/bitmap_resources.h>
#include <win/icons.h>
#include <win/kernel.h>

#include <vector>

#include "program_resources.h"

namespace srvsetup {
namespace {

// A disc of `colour` with a ring on black: black shows the background.
std::vector<COLORREF> Disc(int size, COLORREF colour, COLORREF ring) {
  std::vector<COLORREF> pixels(static_cast<size_t>(size) * size, RGB(0, 0, 0));
  const int centre = size / 2, outer = size / 2 - 1, inner = size / 2 - 4;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const int d = (x - centre) * (x - centre) + (y - centre) * (y - centre);
      if (d <= inner * inner)
        pixels[static_cast<size_t>(y) * size + x] = colour;
      else if (d <= outer * outer)
        pixels[static_cast<size_t>(y) * size + x] = ring;
    }
  return pixels;
}

}  // namespace

void RegisterProgramPictures() {
  static const std::vector<COLORREF> picture =
      Disc(kBackdropPictureSize, RGB(255, 200, 0), RGB(255, 255, 255));
  static const std::vector<COLORREF> application = Disc(32, RGB(0, 96, 200), RGB(255, 255, 255));
  static const std::vector<COLORREF> warning = Disc(32, RGB(230, 40, 20), RGB(255, 255, 255));
  static const BitmapResource bitmaps[] = {
      {kBackdropPicture, nullptr, kBackdropPictureSize, kBackdropPictureSize, picture.data()},
  };
  static const IconResource icons[] = {
      {kApplicationIcon, nullptr, 32, 32, application.data(), nullptr},
      {kWarningIcon, nullptr, 32, 32, warning.data(), nullptr},
  };
  win::RegisterBitmaps(GetModuleHandle(nullptr), bitmaps, 1);
  win::RegisterIcons(GetModuleHandle(nullptr), icons, 2);
}

}  // namespace srvsetup
