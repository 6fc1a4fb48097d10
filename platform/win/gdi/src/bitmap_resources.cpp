// Bitmap resources of modules and LoadBitmap.
#include <strings.h>
#include <win/bitmap_resources.h>
#include <win/resources.h>

#include <map>
#include <mutex>
#include <vector>

namespace {

// Created on first use and never freed, so modules can register bitmaps while static objects are
// still being built or already being destroyed.
std::mutex& ResourceLock() {
  static auto* lock = new std::mutex;
  return *lock;
}

// Callers must hold ResourceLock for as long as they use the map or a list in it.
std::map<HINSTANCE, std::vector<BitmapResource>>& Resources() {
  static auto* resources = new std::map<HINSTANCE, std::vector<BitmapResource>>;
  return *resources;
}

// MAKEINTRESOURCE puts a 16-bit number in the pointer itself, so a value with no higher bits is a
// number and must not be read as text. Null counts as number 0.
bool IsNumber(LPCSTR name) { return (reinterpret_cast<uintptr_t>(name) >> 16) == 0; }

// Numbers match only entries without a name, and names compare without regard to case.
bool Matches(const BitmapResource& entry, LPCSTR name) {
  if (IsNumber(name)) return !entry.name && entry.id == reinterpret_cast<uintptr_t>(name);
  return entry.name && strcasecmp(entry.name, name) == 0;
}

}  // namespace

// The entries are copied, but the names and pixels they point to are not, so those must outlive
// the registration.
void win::RegisterBitmaps(HINSTANCE module, const BitmapResource* entries, size_t count) {
  std::lock_guard<std::mutex> guard(ResourceLock());
  auto& list = Resources()[module];
  for (size_t i = 0; i < count; ++i) {
    const BitmapResource& entry = entries[i];
    win::NoteResource(module, RT_BITMAP, entry.name ? entry.name : MAKEINTRESOURCE(entry.id));
    // A later entry replaces an earlier one with the same name or number, even within one call, so
    // at most one entry can match a lookup.
    std::erase_if(list, [&](const BitmapResource& old) {
      return entry.name ? Matches(old, entry.name)
                        : Matches(old, reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(entry.id)));
    });
    list.push_back(entry);
  }
}

// Copies the entry under the lock and draws after releasing it. The caller owns the returned
// bitmap and frees it with DeleteObject.
extern "C" HBITMAP LoadBitmap(HINSTANCE module, LPCSTR name) {
  BitmapResource found{};
  {
    std::lock_guard<std::mutex> guard(ResourceLock());
    auto it = Resources().find(module);
    if (it == Resources().end() || !name) return nullptr;
    bool any = false;
    for (const auto& entry : it->second)
      if (Matches(entry, name)) {
        found = entry;
        any = true;
      }
    if (!any || !found.pixels || found.width <= 0 || found.height <= 0) return nullptr;
  }
  HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  // Made from the screen and not from the new memory DC, which starts with a monochrome bitmap and
  // would give a monochrome result.
  HBITMAP bitmap = CreateCompatibleBitmap(screen, found.width, found.height);
  HDC dc = CreateCompatibleDC(screen);
  DeleteDC(screen);
  if (!bitmap || !dc) {
    if (bitmap) DeleteObject(bitmap);
    if (dc) DeleteDC(dc);
    return nullptr;
  }
  HGDIOBJ old = SelectObject(dc, bitmap);
  // Pixels are stored row by row from the top: with a width of 4, the pixel at x 1, y 2 is number
  // 9.
  for (int y = 0; y < found.height; ++y)
    for (int x = 0; x < found.width; ++x) SetPixel(dc, x, y, found.pixels[y * found.width + x]);
  // The bitmap must leave the DC before it is handed out, since a bitmap can be selected into only
  // one DC at a time.
  SelectObject(dc, old);
  DeleteDC(dc);
  return bitmap;
}
