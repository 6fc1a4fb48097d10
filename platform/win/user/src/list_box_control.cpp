// The "ListBox" control (and "ComboLBox", the drop-down list of a combo
// box): texts with item data, sorted or in insertion order, one selection,
// tab stops, keys, mouse and LBN_ notifications.
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "control_support.h"

namespace winuser {
namespace {

// Runs a list box as a window procedure over a ListBox object tied to the window. ListBoxProc
// creates that object at WM_NCCREATE, destroys it at WM_NCDESTROY and hands the messages between
// to ListMessage, unless the handling shared by controls takes them. Keys and mouse select through
// Choose, which clamps, scrolls and notifies, while the LB_ messages set the selection without
// notifying. With `combo` set, notifications go to the combo box, and Close tells it how the
// choice ended.
struct Item {
  std::string text;
  ULONG_PTR data = 0;
};

// `selection` is -1 or the index of an existing item, and `top` is the index of the first row
// shown. Code that adds or removes items has to adjust both.
struct ListBox {
  std::vector<Item> items;
  long selection = -1;
  long top = 0;
  int itemHeight = 16;
  bool tracking = false;
  std::vector<INT> tabStops;  // pixels; empty for the default stops
  HWND combo = nullptr;       // the combo box of a drop-down list
};

ListBox* ListOf(HWND list) { return StateOf<ListBox>(list); }
DWORD StyleOf(HWND list) { return static_cast<DWORD>(GetWindowLong(list, GWL_STYLE)); }
long Count(const ListBox& l) { return static_cast<long>(l.items.size()); }
// The cast to int makes a -1 that arrives as 0xFFFFFFFF in a wider WPARAM count as negative.
bool Valid(const ListBox& l, WPARAM index) {
  return static_cast<long>(static_cast<int>(index)) >= 0 && static_cast<long>(index) < Count(l);
}

bool IsComboList(HWND list) {
  char name[16] = {};
  GetClassName(list, name, sizeof name);
  return strcasecmp(name, "ComboLBox") == 0;
}

// Counts whole rows only, and at least one: a client height of 100 with rows of 16 gives 6.
long VisibleItems(HWND list, const ListBox& l) {
  RECT client;
  GetClientRect(list, &client);
  return std::max<long>(1, client.bottom / std::max(1, l.itemHeight));
}

void UpdateScrollBar(HWND list, const ListBox& l) {
  if (!(StyleOf(list) & WS_VSCROLL)) return;
  // The range ends at the last index and the page is the number of whole rows, so the bar's
  // highest position is count minus page, the same limit SetTop uses.
  SCROLLINFO info{sizeof info,
                  SIF_ALL,
                  0,
                  static_cast<int>(Count(l)) - 1,
                  static_cast<UINT>(VisibleItems(list, l)),
                  static_cast<int>(l.top),
                  0};
  if (StyleOf(list) & LBS_DISABLENOSCROLL) info.fMask |= SIF_DISABLENOSCROLL;
  SetScrollInfo(list, SB_VERT, &info, TRUE);
}

void Changed(HWND list, const ListBox& l) {
  InvalidateRect(list, nullptr, TRUE);
  UpdateScrollBar(list, l);
}

// Callers may pass any value: with 20 items and 6 rows visible, 18 becomes 14, and a list that
// fits stays at 0. Nothing is repainted when the top stays the same, so code that changed the
// items must call Changed itself.
void SetTop(HWND list, ListBox& l, long top) {
  const long highest = std::max(0L, Count(l) - VisibleItems(list, l));
  top = std::clamp(top, 0L, highest);
  if (top == l.top) return;
  l.top = top;
  Changed(list, l);
}

// Scrolls no further than needed. With 6 rows visible and top 0, item 8 gives top 3, so rows 3 to
// 8 show; an item above the top becomes the first row.
void ShowItem(HWND list, ListBox& l, long index) {
  if (index < 0) return;
  const long visible = VisibleItems(list, l);
  if (index < l.top) SetTop(list, l, index);
  if (index >= l.top + visible) SetTop(list, l, index - visible + 1);
}

// A drop-down list reports to its combo box whatever its style says; a plain list needs
// LBS_NOTIFY.
void Notify(HWND list, const ListBox& l, WORD code) {
  if (l.combo)
    SendMessage(l.combo, WM_COMMAND, MAKEWPARAM(0, code), reinterpret_cast<LPARAM>(list));
  else if (StyleOf(list) & LBS_NOTIFY)
    NotifyParent(list, code);
}

// A selection the user made: shown, and LBN_SELCHANGE when it changed.
void Choose(HWND list, ListBox& l, long index) {
  index = std::clamp(index, 0L, Count(l) - 1);
  if (Count(l) == 0) return;
  // Done before the test for a change, so choosing the selected item again still scrolls it into
  // view.
  ShowItem(list, l, index);
  if (index == l.selection) return;
  // Stored before the notification, so a parent that asks for LB_GETCURSEL in its handler gets the
  // new item.
  l.selection = index;
  Changed(list, l);
  Notify(list, l, LBN_SELCHANGE);
}

// With top 3 and rows of 16, y = 40 gives item 5. A negative y needs its own case because -5 / 16
// is 0, which would mean the top row instead of the one above it. The result can lie outside the
// list, so callers check or clamp it.
long ItemAt(const ListBox& l, int y, int itemHeight) {
  return l.top + (y < 0 ? -1 : y / std::max(1, itemHeight));
}

// A negative index lets the style decide: the sorted place with LBS_SORT, the end without it.
long Insert(HWND list, ListBox& l, long index, const char* text) {
  if (!text) text = "";
  Item item{text, 0};
  if (index < 0) {
    if (StyleOf(list) & LBS_SORT) {
      // The upper bound puts a text after its equals, so duplicates keep the order they were added
      // in. The search needs items that are already in order.
      auto at = std::upper_bound(l.items.begin(), l.items.end(), item, [](const Item& a, const Item& b) {
        return CompareWithoutCase(a.text, b.text) < 0;
      });
      index = static_cast<long>(at - l.items.begin());
    } else {
      index = Count(l);
    }
  }
  // An index equal to the count appends; anything beyond is refused.
  if (index > Count(l)) return LB_ERR;
  l.items.insert(l.items.begin() + index, std::move(item));
  // Keeps the same item selected: with item 2 selected, an insertion at 1 makes it 3. No selection
  // stays -1, as the index is not negative here.
  if (l.selection >= index) ++l.selection;
  Changed(list, l);
  return index;
}

// The first item after `start` (wrapping) whose text matches.
long Find(const ListBox& l, WPARAM start, const char* text, bool exact) {
  if (!text || l.items.empty()) return LB_ERR;
  const std::string wanted = text;
  const long count = Count(l);
  long from = static_cast<long>(static_cast<int>(start));
  if (from < -1 || from >= count) from = -1;
  // With 5 items and start 3 the order is 4, 0, 1, 2, 3, so the start item itself is tried last. A
  // start of -1 or out of range begins at item 0.
  for (long step = 1; step <= count; ++step) {
    const Item& item = l.items[static_cast<size_t>((from + step) % count)];
    const bool match = exact ? CompareWithoutCase(item.text, wanted) == 0
                             : strncasecmp(item.text.c_str(), wanted.c_str(), wanted.size()) == 0;
    if (match) return (from + step) % count;
  }
  return LB_ERR;
}

void SetTabStops(ListBox& l, int count, const INT* stops) {
  // Stops arrive in dialog units, quarters of the base width: with a base width of 8, stop 20 lies
  // at 40 pixels. A count of 0 leaves the vector empty, which brings back the default stops.
  const int baseX = LOWORD(GetDialogBaseUnits());
  l.tabStops.clear();
  if (count > 0 && stops)
    for (int i = 0; i < count; ++i) l.tabStops.push_back(stops[i] * baseX / 4);
}

void Paint(HWND list, ListBox& l) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(list, &ps);
  if (!dc) return;
  RECT client;
  GetClientRect(list, &client);
  FillRect(dc, &client, ControlBrush(list, dc, WM_CTLCOLORLISTBOX, COLOR_WINDOW));
  HGDIOBJ oldFont = SelectObject(dc, ControlFont(list));
  // Read after the WM_CTLCOLORLISTBOX step, where a parent may set the text color, so that each
  // selected row can put that color back.
  const COLORREF text = GetTextColor(dc);
  const bool tabs = (StyleOf(list) & LBS_USETABSTOPS) != 0;
  // One row more than fits whole, so that a partly visible row at the bottom is drawn too.
  const long last = std::min(Count(l), l.top + VisibleItems(list, l) + 1);
  for (long i = l.top; i < last; ++i) {
    const RECT row{0, static_cast<LONG>((i - l.top) * l.itemHeight), client.right,
                   static_cast<LONG>((i - l.top + 1) * l.itemHeight)};
    const bool selected = i == l.selection;
    if (selected) {
      FillRect(dc, &row, GetSysColorBrush(COLOR_HIGHLIGHT));
      SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    }
    const std::string& s = l.items[static_cast<size_t>(i)].text;
    if (tabs)
      TabbedTextOut(dc, 2, row.top, s.c_str(), static_cast<int>(s.size()),
                    static_cast<int>(l.tabStops.size()), l.tabStops.empty() ? nullptr : l.tabStops.data(), 2);
    else
      TextOut(dc, 2, row.top, s.c_str(), static_cast<int>(s.size()));
    if (selected) {
      SetTextColor(dc, text);
      if (GetFocus() == list) DrawFocusRect(dc, &row);
    }
  }
  SelectObject(dc, oldFont);
  EndPaint(list, &ps);
}

void MeasureFont(HWND list, ListBox& l) {
  HDC dc = GetDC(list);
  HGDIOBJ old = SelectObject(dc, ControlFont(list));
  TEXTMETRIC metrics{};
  GetTextMetrics(dc, &metrics);
  SelectObject(dc, old);
  ReleaseDC(list, dc);
  // The height is used as a divisor, so it must never be 0, even if no metrics were obtained.
  l.itemHeight = std::max<int>(1, metrics.tmHeight);
}

// Leaves hiding the list to the combo box, and does nothing for a plain list.
void Close(const ListBox& l, bool chosen) {
  if (l.combo) SendMessage(l.combo, kComboListClosed, chosen ? TRUE : FALSE, 0);
}

void KeyDown(HWND list, ListBox& l, WPARAM key) {
  const long page = VisibleItems(list, l);
  const long at = l.selection;
  switch (key) {
    case VK_UP:
      // With no selection both arrow keys start at item 0: up by this case, down because -1 + 1 is
      // 0.
      Choose(list, l, at < 0 ? 0 : at - 1);
      break;
    case VK_DOWN:
      Choose(list, l, at + 1);
      break;
    case VK_PRIOR:
      // Moves by one row less than a page: with 6 rows visible, item 10 goes to 5. Choose clamps
      // the result at either end.
      Choose(list, l, at - page + 1);
      break;
    case VK_NEXT:
      // No selection counts as item 0 here, so with 6 rows visible the first press selects item 5
      // if there is one.
      Choose(list, l, std::max(0L, at) + page - 1);
      break;
    case VK_HOME:
      Choose(list, l, 0);
      break;
    case VK_END:
      Choose(list, l, Count(l) - 1);
      break;
    case VK_RETURN:
      if (IsComboList(list)) Close(l, true);
      break;
    case VK_ESCAPE:
      if (IsComboList(list)) Close(l, false);
      break;
    default:
      break;
  }
}

void Char(HWND list, ListBox& l, WPARAM code) {
  // Control characters such as return and escape are left to KeyDown.
  if (code < 0x20 || code > 0xFF) return;
  const char prefix[2] = {static_cast<char>(code), '\0'};
  // Searching from the selection makes repeated presses of one letter step through the items that
  // begin with it, wrapping at the end.
  const long found = Find(l, static_cast<WPARAM>(l.selection), prefix, false);
  if (found != LB_ERR) Choose(list, l, found);
}

void Scroll(HWND list, ListBox& l, WORD code, int thumb) {
  const long page = VisibleItems(list, l);
  switch (code) {
    case SB_LINEUP:
      SetTop(list, l, l.top - 1);
      break;
    case SB_LINEDOWN:
      SetTop(list, l, l.top + 1);
      break;
    case SB_PAGEUP:
      SetTop(list, l, l.top - page);
      break;
    case SB_PAGEDOWN:
      SetTop(list, l, l.top + page);
      break;
    case SB_TOP:
      SetTop(list, l, 0);
      break;
    case SB_BOTTOM:
      // The count is past the limit on purpose; SetTop reduces it to the last full page.
      SetTop(list, l, Count(l));
      break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
      SetTop(list, l, thumb);
      break;
    default:
      break;
  }
}

bool Inside(HWND list, LPARAM lParam) {
  RECT client;
  GetClientRect(list, &client);
  // The coordinates are read as signed, since a captured mouse can be left of or above the client
  // area.
  return PtInRect(&client, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}) != FALSE;
}

LRESULT ListMessage(HWND list, ListBox& l, UINT message, WPARAM wParam, LPARAM lParam) {
  const auto index = static_cast<long>(static_cast<int>(wParam));
  switch (message) {
    case WM_SETFONT:
      // Stored first, because MeasureFont takes its row height from the control's font.
      SetWindowLongPtr(list, kControlFontIndex, static_cast<LONG_PTR>(wParam));
      MeasureFont(list, l);
      if (LOWORD(lParam)) Changed(list, l);
      return 0;
    case WM_PAINT:
      Paint(list, l);
      return 0;
    case WM_SIZE:
      // A taller window shows more rows and may push the old top past its limit. The scroll bar
      // needs its own update because SetTop does nothing when the top stays.
      SetTop(list, l, l.top);
      UpdateScrollBar(list, l);
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
      InvalidateRect(list, nullptr, TRUE);
      Notify(list, l, LBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      // A dropped list that a display focused closes when the focus leaves
      // it for anything but its combo box.
      if (l.combo && IsWindowVisible(list) && reinterpret_cast<HWND>(wParam) != l.combo &&
          !IsChild(l.combo, reinterpret_cast<HWND>(wParam)))
        Close(l, true);
      InvalidateRect(list, nullptr, TRUE);
      Notify(list, l, LBN_KILLFOCUS);
      return 0;
    case WM_KEYDOWN:
      KeyDown(list, l, wParam);
      return 0;
    case WM_CHAR:
      Char(list, l, wParam);
      return 0;
    case WM_LBUTTONDOWN:
      // A press can arrive from outside only while the list has the mouse capture; it closes the
      // drop-down without a choice.
      if (IsComboList(list) && !Inside(list, lParam)) {
        Close(l, false);
        return 0;
      }
      // A drop-down list doesn't take the focus when clicked.
      if (!IsComboList(list)) SetFocus(list);
      l.tracking = true;
      SetCapture(list);
      if (const long at = ItemAt(l, GET_Y_LPARAM(lParam), l.itemHeight); at >= 0 && at < Count(l))
        Choose(list, l, at);
      return 0;
    case WM_MOUSEMOVE:
      if (l.tracking) {
        const long at = ItemAt(l, GET_Y_LPARAM(lParam), l.itemHeight);
        // Unlike the press, a drag past the rows still selects: above the window the index is top
        // - 1, so each move scrolls up by one, and Choose clamps at the ends.
        if (Count(l) > 0) Choose(list, l, at);
      }
      return 0;
    case WM_LBUTTONUP: {
      if (!l.tracking) return 0;
      l.tracking = false;
      if (!IsComboList(list)) ReleaseCapture();
      // Letting go over the list accepts the selection, letting go elsewhere cancels it.
      if (IsComboList(list)) Close(l, Inside(list, lParam));
      return 0;
    }
    case WM_CAPTURECHANGED:
      // Losing the capture ends the drag, so later mouse moves no longer select.
      l.tracking = false;
      return 0;
    case WM_LBUTTONDBLCLK:
      Notify(list, l, LBN_DBLCLK);
      return 0;
    case WM_VSCROLL:
      Scroll(list, l, LOWORD(wParam), static_cast<SHORT>(HIWORD(wParam)));
      return 0;
    case kComboListAttach:
      l.combo = reinterpret_cast<HWND>(wParam);
      return 0;
    case LB_ADDSTRING:
      return Insert(list, l, -1, reinterpret_cast<const char*>(lParam));
    case LB_INSERTSTRING:
      // A negative index becomes the count here, since Insert would take it as a request for the
      // sorted place.
      return Insert(list, l, index < 0 ? Count(l) : index, reinterpret_cast<const char*>(lParam));
    case LB_DELETESTRING:
      if (!Valid(l, wParam)) return LB_ERR;
      l.items.erase(l.items.begin() + index);
      // With item 4 selected, deleting item 1 makes it 3. A selection just cleared to -1 can't
      // pass the second test, as the index is at least 0.
      if (l.selection == index) l.selection = -1;
      if (l.selection > index) --l.selection;
      // A shorter list can put the top past its limit. Changed still follows, because SetTop
      // repaints only when the top moves.
      SetTop(list, l, l.top);
      Changed(list, l);
      return Count(l);
    case LB_RESETCONTENT:
      l.items.clear();
      l.selection = -1;
      l.top = 0;
      Changed(list, l);
      return 0;
    case LB_GETCOUNT:
      return Count(l);
    case LB_SETCURSEL:
      // An index of -1 clears the selection and still returns LB_ERR; any other bad index leaves
      // the selection alone.
      if (index == -1 || !Valid(l, wParam)) {
        if (index == -1 && l.selection != -1) {
          l.selection = -1;
          Changed(list, l);
        }
        return LB_ERR;
      }
      l.selection = index;
      ShowItem(list, l, index);
      Changed(list, l);
      return index;
    case LB_GETCURSEL:
      return l.selection < 0 ? LB_ERR : l.selection;
    case LB_GETSEL:
      return Valid(l, wParam) ? (index == l.selection ? 1 : 0) : LB_ERR;
    case LB_GETTEXT:
      if (!Valid(l, wParam) || !lParam) return LB_ERR;
      {
        const std::string& text = l.items[static_cast<size_t>(index)].text;
        // The ending zero is copied too, so the buffer needs one byte more than LB_GETTEXTLEN
        // returns.
        std::memcpy(reinterpret_cast<char*>(lParam), text.c_str(), text.size() + 1);
        return static_cast<LRESULT>(text.size());
      }
    case LB_GETTEXTLEN:
      return Valid(l, wParam) ? static_cast<LRESULT>(l.items[static_cast<size_t>(index)].text.size())
                              : LB_ERR;
    case LB_GETITEMDATA:
      return Valid(l, wParam) ? static_cast<LRESULT>(l.items[static_cast<size_t>(index)].data) : LB_ERR;
    case LB_SETITEMDATA:
      // An index of -1 sets the data of all items at once.
      if (index == -1) {
        for (Item& item : l.items) item.data = static_cast<ULONG_PTR>(lParam);
        return LB_OKAY;
      }
      if (!Valid(l, wParam)) return LB_ERR;
      l.items[static_cast<size_t>(index)].data = static_cast<ULONG_PTR>(lParam);
      return LB_OKAY;
    case LB_FINDSTRING:
      return Find(l, wParam, reinterpret_cast<const char*>(lParam), false);
    case LB_FINDSTRINGEXACT:
      return Find(l, wParam, reinterpret_cast<const char*>(lParam), true);
    case LB_SELECTSTRING: {
      const long found = Find(l, wParam, reinterpret_cast<const char*>(lParam), false);
      if (found == LB_ERR) return LB_ERR;
      l.selection = found;
      ShowItem(list, l, found);
      Changed(list, l);
      return found;
    }
    case LB_GETTOPINDEX:
      return l.top;
    case LB_SETTOPINDEX:
      if (!Valid(l, wParam)) return LB_ERR;
      SetTop(list, l, index);
      return LB_OKAY;
    case LB_GETITEMHEIGHT:
      return l.itemHeight;
    case LB_SETITEMHEIGHT:
      if (LOWORD(lParam) == 0 || LOWORD(lParam) > 255) return LB_ERR;
      l.itemHeight = LOWORD(lParam);
      Changed(list, l);
      return LB_OKAY;
    // Rows scrolled out of view get a rectangle outside the client area: item 1 with top 3 and
    // rows of 16 runs from -32 to -16.
    case LB_GETITEMRECT: {
      auto* rect = reinterpret_cast<RECT*>(lParam);
      if (!rect || !Valid(l, wParam)) return LB_ERR;
      RECT client;
      GetClientRect(list, &client);
      *rect = RECT{0, static_cast<LONG>((index - l.top) * l.itemHeight), client.right,
                   static_cast<LONG>((index - l.top + 1) * l.itemHeight)};
      return LB_OKAY;
    }
    case LB_SETTABSTOPS:
      if (!(StyleOf(list) & LBS_USETABSTOPS)) return FALSE;
      SetTabStops(l, static_cast<int>(wParam), reinterpret_cast<const INT*>(lParam));
      InvalidateRect(list, nullptr, TRUE);
      return TRUE;
    default:
      return DefWindowProc(list, message, wParam, lParam);
  }
}

}  // namespace

LRESULT ListBoxProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    ListBox* l = CreateState<ListBox>(list);
    // Measured at once, so the row height fits the font before any message uses it.
    MeasureFont(list, *l);
    return DefWindowProc(list, message, wParam, lParam);
  }
  ListBox* l = ListOf(list);
  if (message == WM_NCDESTROY) {
    DestroyState<ListBox>(list);
    return DefWindowProc(list, message, wParam, lParam);
  }
  // Messages sent before WM_NCCREATE find no state and get the default handling.
  if (!l) return DefWindowProc(list, message, wParam, lParam);
  LRESULT result = 0;
  // WM_SETFONT skips the shared handling because a list must also measure its rows again.
  if (message != WM_SETFONT && CommonControlMessage(list, message, wParam, lParam, result)) return result;
  return ListMessage(list, *l, message, wParam, lParam);
}

}  // namespace winuser
