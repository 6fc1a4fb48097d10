// The picture buttons' faces, drawn here, and their loading.
#include "picture_buttons.h"

#include <win/bitmap_resources.h>
#include <win/kernel.h>

#include <cstring>
#include <string>
#include <vector>

namespace srvsetup {
namespace {

// Draws the faces of the picture buttons in memory and registers them as named bitmaps, so that a
// CBitmapButton can load them like compiled resources. Faces builds the whole set on first use,
// three faces for each base name, and registration passes pointers into that set.
// LoadPictureButton registers before it calls AutoLoad, which looks the bitmaps up by the
// control's text plus a suffix.
struct Face {
  std::string name;
  std::vector<COLORREF> pixels;
};

// A square tile of `colour` with a bevel: light above and left, dark below
// and right when raised, the other way round when pressed.
std::vector<COLORREF> Tile(COLORREF colour, bool pressed) {
  constexpr int size = kPictureButtonSize;
  const COLORREF light = RGB(255, 255, 255), dark = RGB(64, 64, 64);
  std::vector<COLORREF> pixels(static_cast<size_t>(size) * size, colour);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // Pixels are stored row by row from the top: x 5, y 2 is index 85 and lies on the upper
      // edge. The bevel covers 0-2 and 37-39, and the white square 14-25 is centred in the 40
      // pixels. The upper and left test comes first, so it also decides the corners at (39, 0) and
      // (0, 39).
      COLORREF& pixel = pixels[static_cast<size_t>(y) * size + x];
      if (x < 3 || y < 3)
        pixel = pressed ? dark : light;
      else if (x >= size - 3 || y >= size - 3)
        pixel = pressed ? light : dark;
      else if (x >= 14 && x < 26 && y >= 14 && y < 26)
        pixel = RGB(255, 255, 255);
    }
  return pixels;
}

const std::vector<Face>& Faces() {
  // The vector is never changed after it is built; otherwise the name and pixel pointers taken
  // from it would dangle.
  static const std::vector<Face> faces = [] {
    const struct {
      const char* name;
      COLORREF colour;
    } buttons[] = {
        {"DBCREATE", RGB(0, 128, 0)},         {"SERVERINSTALL", RGB(0, 64, 192)},
        {"SERVERUNINSTALL", RGB(192, 64, 0)}, {"TROUBLE", RGB(160, 0, 160)},
        {"COMPLET", RGB(0, 128, 128)},        {"CUSTOM", RGB(128, 96, 0)},
        {"CONFIG", RGB(0, 96, 160)},          {"DIAG", RGB(160, 32, 32)},
    };
    std::vector<Face> all;
    for (const auto& button : buttons) {
      all.push_back({std::string(button.name) + "U", Tile(button.colour, false)});
      all.push_back({std::string(button.name) + "D", Tile(button.colour, true)});
      // The disabled face is the same raised grey tile for every button.
      all.push_back({std::string(button.name) + "X", Tile(RGB(160, 160, 160), false)});
    }
    return all;
  }();
  return faces;
}

}  // namespace

void RegisterPictureButtonFaces() {
  static const bool registered = [] {
    std::vector<BitmapResource> entries;
    for (const Face& face : Faces())
      entries.push_back({0, face.name.c_str(), kPictureButtonSize, kPictureButtonSize, face.pixels.data()});
    win::RegisterBitmaps(GetModuleHandle(nullptr), entries.data(), entries.size());
    return true;
  }();
  (void)registered;
}

bool LoadPictureButton(CBitmapButton& button, UINT id, CWnd* page) {
  RegisterPictureButtonFaces();
  return button.AutoLoad(id, page) != FALSE;
}

// The name must include the suffix: "DBCREATEU" is found, while "DBCREATE" gives null. A result
// points to 40 x 40 colours.
const COLORREF* PictureButtonFace(const char* name) {
  for (const Face& face : Faces())
    if (face.name == name) return face.pixels.data();
  return nullptr;
}

}  // namespace srvsetup
