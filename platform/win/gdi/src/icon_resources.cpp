// Icon resources of modules, the system icons and DrawIcon.
#include <strings.h>
#include <win/icons.h>
#include <win/resources.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "mapping.h"
#include "metafile.h"
#include "raster.h"

namespace {

// A loaded icon; its address is the HICON.
struct IconImage {
  int width = 0;
  int height = 0;
  std::vector<COLORREF> pixels;
  std::vector<bool> transparent;
};

// The lock guards both maps. Registered entries are copied, but the pixels, masks and names they
// point to are not, so that data must stay valid after RegisterIcons returns.
struct IconStore {
  std::mutex lock;
  std::map<HINSTANCE, std::vector<IconResource>> resources;
  // Loaded icons by module and resource key ("#id" or the upper-case name).
  std::map<std::pair<HINSTANCE, std::string>, std::unique_ptr<IconImage>> loaded;
};

// Built on first use, so registration may run during static initialisation, and never destroyed,
// so handles still resolve while the process exits.
IconStore& Store() {
  static auto* store = new IconStore;
  return *store;
}

constexpr int kSystemIconSize = 32;
constexpr uintptr_t kFirstSystemIcon = 32512;  // IDI_APPLICATION
constexpr uintptr_t kLastSystemIcon = 32516;   // IDI_ASTERISK

// Numeric names carry their id in the pointer value, below 65536. Such a value must not be
// dereferenced, so this test comes before a name is read as text.
bool IsNumber(LPCSTR name) { return (reinterpret_cast<uintptr_t>(name) >> 16) == 0; }

// The resource key of a name: "#id" for numbers (also written "#id"), else
// the upper-case name.
std::string KeyOf(LPCSTR name) {
  if (IsNumber(name)) return "#" + std::to_string(reinterpret_cast<uintptr_t>(name));
  std::string key = name;
  // "#007" and the number 7 both become "#7", so either spelling finds the same entry.
  if (key.size() > 1 && key[0] == '#')
    return "#" + std::to_string(std::strtoul(key.c_str() + 1, nullptr, 10));
  for (char& c : key) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
  return key;
}

std::string KeyOf(const IconResource& entry) {
  return entry.name ? KeyOf(entry.name) : KeyOf(reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(entry.id)));
}

// Copies the entry into an image of its own. The caller has to check that pixels is set and both
// sizes are positive; a null mask means fully opaque.
std::unique_ptr<IconImage> ImageOf(const IconResource& entry) {
  auto image = std::make_unique<IconImage>();
  image->width = entry.width;
  image->height = entry.height;
  const size_t count = static_cast<size_t>(entry.width) * static_cast<size_t>(entry.height);
  image->pixels.assign(entry.pixels, entry.pixels + count);
  image->transparent.resize(count, false);
  if (entry.transparent)
    for (size_t i = 0; i < count; ++i) image->transparent[i] = entry.transparent[i] != 0;
  return image;
}

// A round badge in `colour` with a white bar, or a window for IDI_APPLICATION.
std::unique_ptr<IconImage> SystemIcon(uintptr_t id) {
  auto image = std::make_unique<IconImage>();
  const int n = kSystemIconSize;
  image->width = image->height = n;
  image->pixels.resize(n * n, RGB(255, 255, 255));
  image->transparent.resize(n * n, true);
  const COLORREF colours[] = {RGB(255, 255, 255), RGB(192, 0, 0), RGB(0, 0, 160), RGB(224, 192, 0),
                              RGB(0, 0, 160)};
  // Needs an id from 32512 to 32516, which FindIcon checks; 32513 takes colours[1].
  const COLORREF colour = colours[id - kFirstSystemIcon];
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const size_t at = static_cast<size_t>(y * n + x);
      if (id == kFirstSystemIcon) {
        const bool inside = x >= 2 && x < n - 2 && y >= 4 && y < n - 4;
        // A one-pixel frame, with rows 5 to 9 filled as a title bar.
        const bool edge = x == 2 || x == n - 3 || y == 4 || y == n - 5 || (y > 4 && y < 10);
        image->transparent[at] = !inside;
        image->pixels[at] = edge ? RGB(0, 0, 128) : RGB(255, 255, 255);
        continue;
      }
      // Doubled coordinates put the centre between pixels 15 and 16 (dx is -1 and 1) without
      // fractions; the radius n - 2 = 30 then stands for 15 pixels.
      const int dx = 2 * x - n + 1, dy = 2 * y - n + 1;
      if (dx * dx + dy * dy > (n - 2) * (n - 2)) continue;
      image->transparent[at] = false;
      // An exclamation mark four pixels wide: rows 7 to 18 are the stroke, 19 and 20 the gap, 21
      // to 24 the dot.
      const bool mark = x >= n / 2 - 2 && x < n / 2 + 2 && y >= 7 && y < n - 7 && (y < n - 13 || y >= n - 11);
      image->pixels[at] = mark ? RGB(255, 255, 255) : colour;
    }
  return image;
}

// The loaded image of a handle (lock held); NULL when it is none.
const IconImage* ImageOfHandle(HICON icon) {
  // Compares addresses without dereferencing the handle, so an unknown one simply ends in null.
  for (const auto& [key, image] : Store().loaded)
    if (reinterpret_cast<HICON>(image.get()) == icon) return image.get();
  return nullptr;
}

}  // namespace

void win::RegisterIcons(HINSTANCE module, const IconResource* entries, size_t count) {
  IconStore& store = Store();
  std::lock_guard<std::mutex> guard(store.lock);
  auto& list = store.resources[module];
  for (size_t i = 0; i < count; ++i) {
    const std::string key = KeyOf(entries[i]);
    // A later entry replaces an earlier one with the same key, also within one call, so the list
    // holds a key at most once.
    std::erase_if(list, [&](const IconResource& old) { return KeyOf(old) == key; });
    list.push_back(entries[i]);
    store.loaded.erase({module, key});  // the next load takes the new picture
    win::NoteResource(module, RT_GROUP_ICON,
                      entries[i].name ? entries[i].name : MAKEINTRESOURCE(entries[i].id));
  }
}

// Builds the image on the first request and then returns the cached one, so repeated calls for one
// key share a handle. A null module means the system icons.
HICON win::FindIcon(HINSTANCE module, LPCSTR name) {
  if (!name) return nullptr;
  IconStore& store = Store();
  std::lock_guard<std::mutex> guard(store.lock);
  const std::string key = KeyOf(name);
  auto loaded = store.loaded.find({module, key});
  if (loaded != store.loaded.end()) return reinterpret_cast<HICON>(loaded->second.get());
  std::unique_ptr<IconImage> image;
  if (!module) {
    const auto id = reinterpret_cast<uintptr_t>(name);
    if (!IsNumber(name) || id < kFirstSystemIcon || id > kLastSystemIcon) return nullptr;
    image = SystemIcon(id);
  } else {
    auto it = store.resources.find(module);
    if (it == store.resources.end()) return nullptr;
    for (const IconResource& entry : it->second)
      if (KeyOf(entry) == key && entry.pixels && entry.width > 0 && entry.height > 0) image = ImageOf(entry);
    if (!image) return nullptr;
  }
  // Read before the move, which leaves image null; the address of the image itself does not
  // change.
  auto handle = reinterpret_cast<HICON>(image.get());
  store.loaded[{module, key}] = std::move(image);
  return handle;
}

bool win::GetIconSize(HICON icon, int* width, int* height) {
  std::lock_guard<std::mutex> guard(Store().lock);
  const IconImage* image = ImageOfHandle(icon);
  if (!image) return false;
  if (width) *width = image->width;
  if (height) *height = image->height;
  return true;
}

using namespace wingdi;

extern "C" BOOL DrawIcon(HDC handle, int x, int y, HICON icon) {
  DeviceContext* dc = FindDC(handle);
  if (!dc) return FALSE;
  // Grouping by colour takes one fill and one PlotPixels call per colour instead of one per pixel.
  std::map<COLORREF, std::vector<POINT>> byColour;
  {
    std::lock_guard<std::mutex> guard(Store().lock);
    const IconImage* image = ImageOfHandle(icon);
    if (!image) return FALSE;
    // The recorded call captures the handle and not the pixels, so the icon must still be loaded
    // when the replay draws it.
    if (dc->recording) {
      RecordCall(*dc, META_DRAWICON, Words({x, y}), [=](HDC target) { DrawIcon(target, x, y, icon); });
      return TRUE;
    }
    // Just the corner goes through the mapping mode; the icon keeps its size in device pixels.
    const POINT origin = ToDevice(dc->state, x, y);
    for (int row = 0; row < image->height; ++row)
      for (int column = 0; column < image->width; ++column) {
        const size_t at = static_cast<size_t>(row * image->width + column);
        if (!image->transparent[at])
          byColour[image->pixels[at]].push_back({origin.x + column, origin.y + row});
      }
  }
  // Plots from the collected points, after the block above has released the lock.
  for (const auto& [colour, points] : byColour) PlotPixels(*dc, points, SolidFill(*dc, colour), R2_COPYPEN);
  return TRUE;
}

// Frees nothing, because callers of FindIcon share the image; the result tells whether the handle
// is known.
extern "C" BOOL DestroyIcon(HICON icon) {
  std::lock_guard<std::mutex> guard(Store().lock);
  return ImageOfHandle(icon) ? TRUE : FALSE;
}
