// The process-wide pen, brush and font tables. Entries are kept in creation
// order and found through a flat hash index of their attributes; tables
// grow without a limit, so that every request gets the object it asked for.
#include <gdikit/gdi_cache.h>
#include <gdikit/text_fields.h>
#include <win/user.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "cache_state.h"
#include "flat_index.h"

namespace {

// Creates GDI objects on first request and returns the same object for the same attributes
// afterwards. Each getter builds a key and looks it up; on a miss it appends an entry, fills it,
// creates the object and indexes it. The tables in the single CacheState own the entries and their
// objects until FreeAllGDIObjects. Pen and brush indexes store handles, but the font index stores
// the entry, because ReorgResources replaces font handles in place. When no entry can be
// allocated, the getters fall back to stock objects, which the tables never hold.
struct PenCacheEntry {
  HPEN handle;
  COLORREF color;
  int width;
  unsigned style;
};

struct BrushCacheEntry {
  HBRUSH handle;
  COLORREF color;
  unsigned style;
  int hatch;
};

struct FontCacheEntry {
  HFONT handle;  // first member: holders keep its address
  // Holds the 31 characters kept of a name and the terminator.
  char face[36];
  unsigned size;
  int bold;
  int italic;
  int underline;
  unsigned escapement;
};

// The order of the values matters, so swapping two attributes normally changes the hash.
size_t Mix(size_t seed, size_t value) {
  return seed ^ (value + 0x9E3779B97F4A7C15ull + (seed << 6) + (seed >> 2));
}

// Attributes that make an entry distinct, used as hash keys.
struct PenKey {
  COLORREF color;
  int width;
  unsigned style;
  bool operator==(const PenKey&) const = default;
};
struct BrushKey {
  COLORREF color;
  unsigned style;
  int hatch;
  bool operator==(const BrushKey&) const = default;
};
// Flags are compared as raw integers: bold 1 and bold 2 make two entries although both produce
// FW_BOLD.
struct FontKey {
  std::string face;
  unsigned size;
  int bold, italic, underline;
  unsigned escapement;
  bool operator==(const FontKey&) const = default;
};
struct KeyHash {
  size_t operator()(const PenKey& k) const { return Mix(Mix(k.color, unsigned(k.width)), k.style); }
  size_t operator()(const BrushKey& k) const { return Mix(Mix(k.color, k.style), unsigned(k.hatch)); }
  size_t operator()(const FontKey& k) const {
    size_t h = std::hash<std::string>{}(k.face);
    for (size_t v : {size_t(k.size), size_t(unsigned(k.bold)), size_t(unsigned(k.italic)),
                     size_t(unsigned(k.underline)), size_t(k.escapement)})
      h = Mix(h, v);
    return h;
  }
};

template <typename Entry, typename Key, typename Value>
struct Table {
  // The unique_ptr keeps an entry's address fixed while the vector grows, which the font slots
  // handed out rely on.
  std::vector<std::unique_ptr<Entry>> entries;  // creation order
  gdikit::FlatIndex<Key, Value, KeyHash> index;
  void Clear() {
    // The font index points into the entries, so it is emptied before they are freed.
    index.Clear();
    entries.clear();
  }
};

struct CacheState {
  int resolutionX = 0;
  int resolutionY = 0;
  COLORREF windowColor = 0xFFFFFF;
  HBRUSH windowBrush = nullptr;
  HPEN windowPen = nullptr;
  HFONT systemFont = nullptr;
  HPEN blackPen = nullptr;
  HBRUSH whiteBrush = nullptr;
  Table<PenCacheEntry, PenKey, HPEN> pens;
  Table<BrushCacheEntry, BrushKey, HBRUSH> brushes;
  Table<FontCacheEntry, FontKey, FontCacheEntry*> fonts;
  int reorganisations = 0;
};

// Built on first use, so the getters work even before InitGraphics, with white as the window
// colour and resolution 0.
CacheState& State() {
  static CacheState state;
  return state;
}

// A new entry appended to the table, or null when memory runs out.
template <typename Entry, typename Key, typename Value>
Entry* Append(Table<Entry, Key, Value>& table) {
  try {
    // The entry starts zeroed, with a null handle. If either allocation throws, the table is left
    // as it was.
    table.entries.push_back(std::make_unique<Entry>());
    return table.entries.back().get();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

// Indexes the newest entry; without memory for the index the entry stays
// unindexed and a later request makes another one.
template <typename Entry, typename Key, typename Value>
void Index(Table<Entry, Key, Value>& table, const Key& key, const Value& value) {
  try {
    // On failure the entry still sits in the table, so FreeAllGDIObjects deletes its object.
    table.index.Insert(key, value);
  } catch (const std::bad_alloc&) {
  }
}

// Points to units of 0.1 mm, rounded to nearest: size 10 gives (-2540 - 36) / 72 = -35. The
// negative sign asks for character height rather than cell height. Size 0 gives 0, GDI's default
// height, and huge sizes are clamped to INT_MIN.
int FontHeight(unsigned size) {
  const long long height = (static_cast<long long>(size) * -254 - 36) / 72;
  return static_cast<int>(std::max<long long>(height, INT_MIN));
}

HFONT CreateCachedFont(const FontCacheEntry& entry) {
  LOGFONT font{};
  font.lfHeight = FontHeight(entry.size);
  font.lfEscapement = static_cast<LONG>(entry.escapement);
  font.lfWeight = entry.bold ? FW_BOLD : FW_NORMAL;
  font.lfItalic = static_cast<BYTE>(entry.italic);
  font.lfUnderline = static_cast<BYTE>(entry.underline);
  font.lfCharSet = ANSI_CHARSET;
  font.lfOutPrecision = OUT_DEFAULT_PRECIS;
  font.lfClipPrecision = CLIP_CHARACTER_PRECIS | CLIP_LH_ANGLES;
  font.lfQuality = DEFAULT_QUALITY;
  font.lfPitchAndFamily = VARIABLE_PITCH;
  // Copies at most 31 characters into the zeroed 32-byte field, so the name stays terminated.
  std::strncpy(font.lfFaceName, entry.face, kMaxFaceLength);
  return CreateFontIndirect(&font);
}

}  // namespace

namespace gdikit {
int DisplayResolutionX() { return State().resolutionX; }
int DisplayResolutionY() { return State().resolutionY; }
}  // namespace gdikit

void InitGraphics() {
  CacheState& s = State();
  // Without a display context the resolutions keep their earlier values.
  if (HDC display = CreateIC("DISPLAY", nullptr, nullptr, nullptr)) {
    s.resolutionX = GetDeviceCaps(display, LOGPIXELSX);
    s.resolutionY = GetDeviceCaps(display, LOGPIXELSY);
    DeleteDC(display);
  }
  s.windowColor = GetSysColor(COLOR_WINDOW);
  // Brush and pen come from the cache, which owns them; these fields are only shortcuts.
  s.windowBrush = GetGDIBrush(s.windowColor, BS_SOLID, 0);
  s.windowPen = GetGDIPen(s.windowColor, 0, PS_SOLID);
  s.systemFont = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
  s.blackPen = static_cast<HPEN>(GetStockObject(BLACK_PEN));
  s.whiteBrush = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
}

void FreeAllGDIObjects() {
  CacheState& s = State();
  for (auto& entry : s.brushes.entries) DeleteObject(entry->handle);
  for (auto& entry : s.pens.entries) DeleteObject(entry->handle);
  for (auto& entry : s.fonts.entries) DeleteObject(entry->handle);
  s.brushes.Clear();
  s.pens.Clear();
  s.fonts.Clear();
  // Both objects were deleted with the tables above, so the shortcuts must not outlive them. The
  // window colour and stock handles remain usable.
  s.windowBrush = nullptr;
  s.windowPen = nullptr;
}

void ReorgResources() {
  CacheState& s = State();
  // Calls one to three only count; the fourth resets the counter and rebuilds.
  if (++s.reorganisations < 4) return;
  s.reorganisations = 0;
  for (auto& entry : s.fonts.entries) {
    // All old fonts go before the first new one is made, so both sets never exist together. A
    // handle copied out of a slot earlier is stale after this, while the slot's address still
    // works.
    DeleteObject(entry->handle);
    entry->handle = nullptr;
  }
  for (auto& entry : s.fonts.entries) entry->handle = CreateCachedFont(*entry);
}

HPEN GetGDIPen(COLORREF color, int width, unsigned style) {
  CacheState& s = State();
  const PenKey key{color, width, style};
  if (const HPEN* found = s.pens.index.Find(key)) return *found;
  PenCacheEntry* entry = Append(s.pens);
  // The stock pen is not entered in the table, so it is never deleted there and the next request
  // tries again.
  if (!entry) return static_cast<HPEN>(GetStockObject(BLACK_PEN));
  entry->color = color;
  entry->width = width;
  entry->style = style;
  entry->handle = CreatePen(static_cast<int>(style), width, color);
  Index(s.pens, key, entry->handle);
  return entry->handle;
}

HBRUSH GetGDIBrush(COLORREF color, unsigned style, int hatch) {
  CacheState& s = State();
  const BrushKey key{color, style, hatch};
  if (const HBRUSH* found = s.brushes.index.Find(key)) return *found;
  BrushCacheEntry* entry = Append(s.brushes);
  if (!entry) return static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  entry->color = color;
  entry->style = style;
  entry->hatch = hatch;
  const LOGBRUSH record{style, color, static_cast<uintptr_t>(hatch)};
  entry->handle = CreateBrushIndirect(&record);
  Index(s.brushes, key, entry->handle);
  return entry->handle;
}

HFONT* GetGDIFont(char* face, unsigned size, int bold, int italic, int underline, unsigned escapement) {
  CacheState& s = State();
  std::string name;
  // Trimming and cutting come before the key is built: "  Arial " and "Arial" share a slot, as do
  // names that differ only after 31 characters. The caller's text is changed by the trimming. A
  // null face counts as the empty name.
  if (face) {
    LTrim(Trim(face));
    name.assign(face, std::min(std::strlen(face), size_t(kMaxFaceLength)));
  }
  try {
    FontKey key{name, size, bold, italic, underline, escapement};
    if (FontCacheEntry* const* found = s.fonts.index.Find(key)) return &(*found)->handle;
    FontCacheEntry* entry = Append(s.fonts);
    if (!entry) return &s.systemFont;
    std::memcpy(entry->face, name.c_str(), name.size() + 1);
    entry->size = size;
    entry->bold = bold;
    entry->italic = italic;
    entry->underline = underline;
    entry->escapement = escapement;
    entry->handle = CreateCachedFont(*entry);
    // Stores the entry, not the handle, so a later hit returns the slot with whatever handle it
    // then holds.
    Index(s.fonts, key, entry);
    return &entry->handle;
  } catch (const std::bad_alloc&) {
    // Reached when copying the name into the key runs out of memory.
    return &s.systemFont;
  }
}

HBRUSH GetWhiteBrush() { return State().windowBrush; }
HPEN GetWhitePen() { return State().windowPen; }
COLORREF GetWhiteColor() { return State().windowColor; }
HFONT* GetSystemFont() { return &State().systemFont; }
