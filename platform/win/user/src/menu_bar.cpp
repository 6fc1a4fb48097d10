// The menu bar in the non-client area of a top-level window: its rows of
// items, its painting, and the item rectangles that hit-testing uses.
#include <cctype>

#include "menu_state.h"
#include "window_dc.h"

namespace winuser {
namespace {

// Lays menu items out left to right, wrapping into further rows, and derives the bar's height,
// painting and hit rectangles from that one layout. PlaceOf puts the bar directly above the client
// area in window coordinates, and MenuBarRect, MenuBarItemRects and PaintMenuBar build on it.
// Nothing is cached: each call measures the current menu again, so a changed menu or window width
// shows at the next call.
constexpr int kItemPadding = 8;

HFONT MenuFont() { return static_cast<HFONT>(GetStockObject(SYSTEM_FONT)); }

int LabelWidth(HDC dc, const std::string& text) {
  const std::string label = MenuLabel(text, nullptr, nullptr);
  SIZE size{};
  GetTextExtentPoint32(dc, label.c_str(), static_cast<int>(label.size()), &size);
  return size.cx;
}

// Item rectangles of the bar laid out in rows from `origin`, `width` wide.
std::vector<RECT> LayOut(HMENU menu, POINT origin, int width) {
  std::vector<MenuItem> items;
  if (!CopyMenuItems(menu, items)) return {};
  const int row = GetSystemMetrics(SM_CYMENU);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, MenuFont());
  std::vector<RECT> rects;
  int x = origin.x, y = origin.y;
  for (const MenuItem& item : items) {
    const int w = LabelWidth(dc, item.text) + 2 * kItemPadding;
    // The first test keeps an item wider than the bar on its own row instead of leaving an empty
    // one. With width 100 and items of 40, 50 and 30, the third would end at 120 and starts the
    // second row.
    if (x > origin.x && (x + w > origin.x + width || (item.flags & (MF_MENUBREAK | MF_MENUBARBREAK)))) {
      x = origin.x;
      y += row;
    }
    rects.push_back(RECT{x, y, x + w, y + row});
    x += w;
  }
  SelectObject(dc, old);
  DeleteDC(dc);
  return rects;
}

struct BarPlace {
  HMENU menu = nullptr;
  POINT origin{};
  int width = 0;
};

// Where the bar of a top-level window with a menu lies (window coordinates).
BarPlace PlaceOf(HWND window) {
  BarPlace place;
  auto w = Find(window);
  if (!w) return place;
  place.menu = GetMenu(window);
  if (!place.menu) return place;
  RECT client, whole;
  {
    Guard guard(Lock());
    client = w->client;
    whole = RECT{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
  }
  const int height = MenuBarHeight(window);
  place.origin = POINT{client.left, client.top - height};
  // Takes the right border to be as wide as the left: a 200 pixel window with client.left 4 gives
  // 192. MenuBarHeight uses the same formula, and both have to agree on where rows break.
  place.width = whole.right - 2 * client.left;
  if (place.width < 0) place.width = 0;
  return place;
}

}  // namespace

int MenuBarRowsHeight(HMENU menu, int width) {
  const std::vector<RECT> rects = LayOut(menu, POINT{0, 0}, width);
  if (!IsMenu(menu)) return 0;
  // A menu without items still takes one row; otherwise the last item lies in the lowest row, so
  // its bottom is the height.
  if (rects.empty()) return GetSystemMetrics(SM_CYMENU);
  return rects.back().bottom;
}

int MenuBarHeight(HWND window) {
  HMENU menu = GetMenu(window);
  if (!menu) return 0;
  auto w = Find(window);
  if (!w) return 0;
  RECT client;
  {
    Guard guard(Lock());
    client = w->client;
  }
  const int width = (w->rect.right - w->rect.left) - 2 * client.left;
  return MenuBarRowsHeight(menu, width);
}

bool MenuBarRect(HWND window, RECT* rect) {
  const BarPlace place = PlaceOf(window);
  if (!place.menu) return false;
  *rect = RECT{place.origin.x, place.origin.y, place.origin.x + place.width,
               place.origin.y + MenuBarHeight(window)};
  return true;
}

std::vector<RECT> MenuBarItemRects(HWND window) {
  const BarPlace place = PlaceOf(window);
  if (!place.menu) return {};
  return LayOut(place.menu, place.origin, place.width);
}

void PaintMenuBar(HWND window, int selected) {
  RECT bar;
  if (!MenuBarRect(window, &bar)) return;
  std::vector<MenuItem> items;
  CopyMenuItems(GetMenu(window), items);
  const std::vector<RECT> rects = MenuBarItemRects(window);
  HDC dc = GetWindowDC(window);
  if (!dc) return;
  FillRect(dc, &bar, SystemColourBrush(COLOR_MENU));
  HGDIOBJ old = SelectObject(dc, MenuFont());
  SetBkMode(dc, TRANSPARENT);
  // The items and rectangles come from separate copies of the menu, so both lengths bound the
  // loop. A `selected` of -1 lights nothing.
  for (size_t i = 0; i < items.size() && i < rects.size(); ++i) {
    RECT r = rects[i];
    const bool lit = static_cast<int>(i) == selected;
    if (lit) FillRect(dc, &r, SystemColourBrush(COLOR_HIGHLIGHT));
    const bool grey = items[i].flags & (MF_GRAYED | MF_DISABLED);
    SetTextColor(dc, GetSysColor(lit ? COLOR_HIGHLIGHTTEXT : grey ? COLOR_GRAYTEXT : COLOR_MENUTEXT));
    const std::string label = MenuLabel(items[i].text, nullptr, nullptr);
    DrawText(dc, label.c_str(), static_cast<int>(label.size()), &r,
             DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
  SelectObject(dc, old);
  ReleaseDC(window, dc);
}

int MenuBarItemOfMnemonic(HWND window, char key) {
  std::vector<MenuItem> items;
  if (!CopyMenuItems(GetMenu(window), items)) return -1;
  const char wanted = static_cast<char>(std::tolower(static_cast<unsigned char>(key)));
  for (size_t i = 0; i < items.size(); ++i) {
    char mnemonic = 0;
    MenuLabel(items[i].text, &mnemonic, nullptr);
    // Zero means the label has no mnemonic, so it can't match a zero key; the first of several
    // equal mnemonics wins.
    if (mnemonic && mnemonic == wanted) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace winuser

int win::MenuBarHeight(HWND window) { return winuser::MenuBarHeight(window); }
