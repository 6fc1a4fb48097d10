// The menu loop: pop-up menu windows opened from the menu bar, the system
// menu or TrackPopupMenu, driven by the mouse and the keyboard until an item
// is chosen or the menu is cancelled.
#include <win/kernel.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>
#include <deque>

#include "menu_state.h"
#include "window_dc.h"

namespace winuser {
namespace {

// Runs a modal message loop that holds the mouse capture and interprets input as menu navigation
// until a command is chosen. HandleMenuKey, HandleMenuClick and TrackPopupMenu lead to a MenuLoop;
// its Run pulls messages, Handle sorts them into Mouse, Key and Mnemonic, and these move the bar
// slot or the stack of open pop-ups. Each pop-up window draws from the PopupView in its Level
// through a pointer in its user data. g_running marks the loop in progress and keeps a second one
// from starting. The command is returned or posted after the loop has ended.
constexpr char kPopupClass[] = "#32768";
constexpr int kSeparatorHeight = 8;
// LayOutPopup reserves these columns and PaintPopup draws into them, so the two must use the same
// values.
constexpr int kCheckSpace = 18;
constexpr int kArrowSpace = 16;
constexpr int kGap = 16;

HFONT MenuFont() { return static_cast<HFONT>(GetStockObject(SYSTEM_FONT)); }

// What a pop-up window shows.
struct PopupView {
  HMENU menu = nullptr;
  int selected = -1;
  std::vector<RECT> rects;  // client coordinates
};

SIZE TextSize(HDC dc, const std::string& text) {
  SIZE size{};
  GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &size);
  return size;
}

// Lays the items out in a column; returns the client size.
SIZE LayOutPopup(PopupView& view) {
  std::vector<MenuItem> items;
  CopyMenuItems(view.menu, items);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, MenuFont());
  int labels = 0, accelerators = 0;
  for (const MenuItem& item : items) {
    std::string accelerator;
    const std::string label = MenuLabel(item.text, nullptr, &accelerator);
    labels = std::max<int>(labels, TextSize(dc, label).cx);
    if (!accelerator.empty()) accelerators = std::max<int>(accelerators, TextSize(dc, accelerator).cx);
  }
  SelectObject(dc, old);
  DeleteDC(dc);
  // The accelerator column and its gap are added only when some item has one: labels 60 and
  // accelerators 40 wide give 18 + 60 + 16 + 40 + 16 = 150.
  const int width = kCheckSpace + labels + (accelerators ? kGap + accelerators : 0) + kArrowSpace;
  const int row = GetSystemMetrics(SM_CYMENU);
  view.rects.clear();
  int y = 0;
  for (const MenuItem& item : items) {
    const int h = (item.flags & MF_SEPARATOR) ? kSeparatorHeight : row;
    view.rects.push_back(RECT{0, y, width, y + h});
    y += h;
  }
  return SIZE{width, std::max(y, 1)};
}

void PaintPopup(HWND window, const PopupView& view) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  RECT client;
  GetClientRect(window, &client);
  FillRect(dc, &client, SystemColourBrush(COLOR_MENU));
  std::vector<MenuItem> items;
  CopyMenuItems(view.menu, items);
  HGDIOBJ old = SelectObject(dc, MenuFont());
  SetBkMode(dc, TRANSPARENT);
  for (size_t i = 0; i < items.size() && i < view.rects.size(); ++i) {
    const MenuItem& item = items[i];
    RECT r = view.rects[i];
    if (item.flags & MF_SEPARATOR) {
      RECT line{r.left + 2, (r.top + r.bottom) / 2, r.right - 2, (r.top + r.bottom) / 2 + 1};
      FillRect(dc, &line, SystemColourBrush(COLOR_3DSHADOW));
      continue;
    }
    const bool lit = static_cast<int>(i) == view.selected;
    if (lit) FillRect(dc, &r, SystemColourBrush(COLOR_HIGHLIGHT));
    const bool grey = item.flags & (MF_GRAYED | MF_DISABLED);
    SetTextColor(dc, GetSysColor(lit ? COLOR_HIGHLIGHTTEXT : grey ? COLOR_GRAYTEXT : COLOR_MENUTEXT));
    std::string accelerator;
    const std::string label = MenuLabel(item.text, nullptr, &accelerator);
    if (item.flags & MF_CHECKED) {
      RECT mark{r.left, r.top, r.left + kCheckSpace, r.bottom};
      DrawText(dc, "x", 1, &mark, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    // The label is drawn at the left and the accelerator at the right of this one rectangle; the
    // widths from LayOutPopup keep them apart.
    RECT text{r.left + kCheckSpace, r.top, r.right - kArrowSpace, r.bottom};
    DrawText(dc, label.c_str(), static_cast<int>(label.size()), &text,
             DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    if (!accelerator.empty())
      DrawText(dc, accelerator.c_str(), static_cast<int>(accelerator.size()), &text,
               DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    if (item.flags & MF_POPUP) {
      RECT arrow{r.right - kArrowSpace, r.top, r.right, r.bottom};
      DrawText(dc, ">", 1, &arrow, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
  }
  SelectObject(dc, old);
  EndPaint(window, &ps);
}

LRESULT PopupProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Null while the window is being created and again once CloseFrom has cleared it; painting then
  // falls to the default.
  auto* view = reinterpret_cast<PopupView*>(GetWindowLongPtr(window, GWLP_USERDATA));
  switch (message) {
    case WM_PAINT:
      if (view) {
        PaintPopup(window, *view);
        return 0;
      }
      break;
    case WM_MOUSEACTIVATE:
      // A click in the pop-up must not take activation from the owner.
      return MA_NOACTIVATE;
    default:
      break;
  }
  return DefWindowProc(window, message, wParam, lParam);
}

void RegisterPopupClass() {
  WNDCLASS wc{};
  if (GetClassInfo(nullptr, kPopupClass, &wc)) return;
  wc.style = CS_GLOBALCLASS | CS_SAVEBITS;
  wc.lpfnWndProc = PopupProc;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = kPopupClass;
  RegisterClass(&wc);
}

// Greyed items can be highlighted but not chosen: moving uses Movable, choosing uses Selectable.
bool Selectable(const MenuItem& item) { return !(item.flags & (MF_SEPARATOR | MF_GRAYED | MF_DISABLED)); }
bool Movable(const MenuItem& item) { return !(item.flags & MF_SEPARATOR); }

// One open pop-up menu.
struct Level {
  PopupView view;
  HWND window = nullptr;
  // Set for the system menu and inherited by its submenus; it decides whether the choice is sent
  // as WM_SYSCOMMAND.
  bool system = false;
};

class MenuLoop;
// One loop at a time for the process; Run sets it and puts the earlier value back at its end.
MenuLoop* g_running = nullptr;
// Per thread: Alt or F10 went down with no other key since.
thread_local bool t_menuKeyPending = false;
// A mouse button went down while Alt was held, as input arrived.
std::atomic<bool> g_clickedWithAlt{false};

bool Headless() {
  win::DisplayBackend* backend = Backend();
  return !backend || std::strcmp(backend->name(), "headless") == 0;
}

class MenuLoop {
 public:
  // A loop over the window's bar (with its system menu as the first slot).
  explicit MenuLoop(HWND owner) : owner_(owner) {
    bar_ = GetMenu(owner);
    const DWORD style = static_cast<DWORD>(GetWindowLong(owner, GWL_STYLE));
    hasSystem_ = (style & WS_SYSMENU) != 0;
    // The bar's items are copied once here, while pop-up items are read again at each use through
    // ItemsOf.
    if (bar_) CopyMenuItems(bar_, barItems_);
  }
  // A loop over one pop-up menu at a screen point.
  MenuLoop(HWND owner, HMENU popup, POINT at) : owner_(owner), trackedPopup_(popup), trackedAt_(at) {}

  // Slots number the bar from the left with the system menu, if present, as slot 0. With a system
  // menu and three items there are four slots, and bar item 2 is slot 3; item -1 stands for the
  // system menu.
  int SlotCount() const { return (hasSystem_ ? 1 : 0) + static_cast<int>(barItems_.size()); }
  int SlotOfBarItem(int item) const { return item < 0 ? (hasSystem_ ? 0 : -1) : item + (hasSystem_ ? 1 : 0); }
  bool IsSystemSlot(int slot) const { return hasSystem_ && slot == 0; }
  int BarItemOfSlot(int slot) const { return slot - (hasSystem_ ? 1 : 0); }

  // Runs until chosen or cancelled; the chosen command, 0 for none.
  UINT Run(int startSlot, bool open, bool mouse) {
    RegisterPopupClass();
    MenuLoop* outer = g_running;
    g_running = this;
    mouse_ = mouse;
    // Capture brings mouse input from outside the owner to this loop, and losing it ends the loop
    // below.
    SetCapture(owner_);
    SendMessage(owner_, WM_ENTERMENULOOP, trackedPopup_ ? TRUE : FALSE, 0);
    SendMessage(owner_, WM_INITMENU, reinterpret_cast<WPARAM>(trackedPopup_ ? trackedPopup_ : bar_), 0);
    if (trackedPopup_) {
      OpenPopup(trackedPopup_, trackedAt_, false, 0);
    } else {
      SelectSlot(startSlot, open);
      // Opened by keyboard, the menu starts with its first item selected; by mouse nothing is
      // selected until the pointer is over an item.
      if (!mouse && !popups_.empty()) MoveInPopup(static_cast<int>(popups_.size()) - 1, +1, -1);
    }
    MSG msg;
    while (!done_) {
      if (trackedPopup_ && popups_.empty()) break;
      if (GetCapture() != owner_ || !IsWindow(owner_)) break;
      if (!PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
        HWND shown = popups_.empty() ? owner_ : popups_.back().window;
        // Sent each time the queue runs dry; its handler may post messages, which is why the queue
        // is peeked once more below.
        SendMessage(owner_, WM_ENTERIDLE, MSGF_MENU, reinterpret_cast<LPARAM>(shown));
        if (done_) break;
        // Off-screen no user can answer: an idle menu is cancelled rather
        // than waited for.
        if (!PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE) && Headless()) break;
      }
      const BOOL got = GetMessage(&msg, nullptr, 0, 0);
      if (got <= 0) {
        // GetMessage has consumed WM_QUIT, so it is posted again for the application's own message
        // loop to end on.
        if (got == 0) PostQuitMessage(static_cast<int>(msg.wParam));
        break;
      }
      if (!Handle(msg)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
      }
    }
    // Pop-ups go before capture is released and the owner is told, so handlers of the closing
    // messages find no menu windows left.
    CloseFrom(0);
    if (GetCapture() == owner_) ReleaseCapture();
    slot_ = -1;
    if (IsWindow(owner_)) {
      if (bar_) PaintMenuBar(owner_, -1);
      // 0xFFFF with a null menu is the Win32 signal that the menu has closed, after which a status
      // text can be cleared.
      SendMessage(owner_, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
      SendMessage(owner_, WM_EXITMENULOOP, trackedPopup_ ? TRUE : FALSE, 0);
    }
    g_running = outer;
    return chosen_;
  }

  bool chosenFromSystem() const { return chosenSystem_; }
  POINT chosenAt() const { return chosenAt_; }
  bool chosenByMouse() const { return mouse_; }

  // Screen rectangle of an open pop-up's item, or of a bar item.
  bool ItemRect(HMENU menu, UINT position, RECT* rect) const {
    // Searches open pop-ups only; GetMenuItemRect handles the bar itself.
    for (const Level& level : popups_) {
      if (level.view.menu != menu || position >= level.view.rects.size()) continue;
      RECT r = level.view.rects[position];
      MapWindowPoints(level.window, nullptr, reinterpret_cast<POINT*>(&r), 2);
      *rect = r;
      return true;
    }
    return false;
  }

 private:
  // ---- slots of the bar -------------------------------------------------
  RECT SlotRect(int slot) const {
    RECT whole;
    GetWindowRect(owner_, &whole);
    if (IsSystemSlot(slot)) {
      RECT client;
      GetClientRect(owner_, &client);
      POINT origin{0, 0};
      ClientToScreen(owner_, &origin);
      const int frame = origin.x - whole.left;
      const DWORD style = static_cast<DWORD>(GetWindowLong(owner_, GWL_STYLE));
      // WS_CAPTION is two bits, so both are compared. Without a caption the result is an empty
      // rectangle at the client's corner: it can't be hit, but the system menu can still open
      // there.
      if ((style & WS_CAPTION) != WS_CAPTION) return RECT{origin.x, origin.y, origin.x, origin.y};
      return RECT{whole.left + frame, whole.top + frame, whole.left + frame + GetSystemMetrics(SM_CXSIZE),
                  whole.top + frame + GetSystemMetrics(SM_CYCAPTION)};
    }
    const std::vector<RECT> rects = MenuBarItemRects(owner_);
    const int item = BarItemOfSlot(slot);
    if (item < 0 || item >= static_cast<int>(rects.size())) return RECT{};
    RECT r = rects[static_cast<size_t>(item)];
    OffsetRect(&r, whole.left, whole.top);
    return r;
  }

  int SlotAt(POINT screen) const {
    if (trackedPopup_) return -1;
    for (int slot = 0; slot < SlotCount(); ++slot) {
      RECT r = SlotRect(slot);
      if (PtInRect(&r, screen)) return slot;
    }
    return -1;
  }

  // Closes what is open, highlights the slot and tells the owner, in that order; a negative slot
  // just clears the highlight. `open` then drops down the slot's menu, which needs slot_ set and
  // no pop-up left.
  void SelectSlot(int slot, bool open) {
    CloseFrom(0);
    slot_ = slot;
    if (bar_) PaintMenuBar(owner_, IsSystemSlot(slot) || slot < 0 ? -1 : BarItemOfSlot(slot));
    if (slot < 0) return;
    if (IsSystemSlot(slot)) {
      SendMessage(owner_, WM_MENUSELECT, MAKEWPARAM(0, MF_POPUP | MF_SYSMENU),
                  reinterpret_cast<LPARAM>(GetSystemMenu(owner_, FALSE)));
    } else {
      const MenuItem& item = barItems_[static_cast<size_t>(BarItemOfSlot(slot))];
      // For an item with a submenu the low word is its position, otherwise its command id, as
      // WM_MENUSELECT defines.
      SendMessage(owner_, WM_MENUSELECT,
                  MAKEWPARAM(static_cast<WORD>((item.flags & MF_POPUP) ? BarItemOfSlot(slot) : item.id),
                             static_cast<WORD>(item.flags & 0xFFFF)),
                  reinterpret_cast<LPARAM>(bar_));
    }
    if (open) OpenSlot();
  }

  void OpenSlot() {
    if (slot_ < 0 || !popups_.empty()) return;
    const RECT r = SlotRect(slot_);
    if (IsSystemSlot(slot_)) {
      HMENU system = GetSystemMenu(owner_, FALSE);
      UpdateSystemMenu(owner_, system);
      OpenPopup(system, POINT{r.left, r.bottom}, true, 0);
      return;
    }
    const int item = BarItemOfSlot(slot_);
    const MenuItem& it = barItems_[static_cast<size_t>(item)];
    if ((it.flags & MF_POPUP) && Selectable(it)) OpenPopup(it.popup, POINT{r.left, r.bottom}, false, item);
  }

  void MoveSlot(int step) {
    const int count = SlotCount();
    if (count == 0) return;
    const bool wasOpen = !popups_.empty();
    int slot = slot_ < 0 ? 0 : slot_;
    // Wraps at both ends: with four slots, -1 from slot 0 gives (0 - 1 + 4) % 4 = 3. If a menu was
    // open, the new slot's menu opens too; a closed bar only moves the highlight.
    slot = (slot + step + count) % count;
    SelectSlot(slot, wasOpen);
    if (wasOpen && !popups_.empty()) MoveInPopup(0, +1, -1);
  }

  // ---- pop-up windows ---------------------------------------------------
  void OpenPopup(HMENU menu, POINT at, bool system, int index) {
    // The owner may change the menu in WM_INITMENUPOPUP, so this comes before the validity check
    // and the layout.
    if (!(trackedFlags_ & TPM_NONOTIFY))
      SendMessage(owner_, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu),
                  MAKELPARAM(static_cast<WORD>(index), system ? TRUE : FALSE));
    if (!IsMenu(menu)) return;
    Level level;
    level.view.menu = menu;
    level.system = system || (!popups_.empty() && popups_.back().system);
    const SIZE size = LayOutPopup(level.view);
    const int border = GetSystemMetrics(SM_CXBORDER);
    int width = size.cx + 2 * border, height = size.cy + 2 * border;
    // Pushed back onto the screen: at 780 with a width of 150 on an 800 pixel screen, x becomes
    // 650. For a pop-up larger than the screen the outer max keeps its top left corner visible.
    at.x = std::max(0, std::min<int>(at.x, GetSystemMetrics(SM_CXSCREEN) - width));
    at.y = std::max(0, std::min<int>(at.y, GetSystemMetrics(SM_CYSCREEN) - height));
    popups_.push_back(std::move(level));
    Level& made = popups_.back();
    made.window = CreateWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kPopupClass, "", WS_POPUP | WS_BORDER,
                                 at.x, at.y, width, height, owner_, nullptr, nullptr, nullptr);
    if (!made.window) {
      popups_.pop_back();
      return;
    }
    // Set before the window is shown, so the first paint finds the view. The pointer goes to the
    // element inside popups_, not to the local that was moved from.
    SetWindowLongPtr(made.window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&made.view));
    ShowWindow(made.window, SW_SHOWNA);
    UpdateWindow(made.window);
  }

  // Closes the deepest first, until `level` pop-ups remain. The user data is cleared before the
  // level is removed, because a paint during DestroyWindow would otherwise use a dangling pointer.
  void CloseFrom(size_t level) {
    while (popups_.size() > level) {
      HWND window = popups_.back().window;
      SetWindowLongPtr(window, GWLP_USERDATA, 0);
      popups_.pop_back();
      DestroyWindow(window);
    }
  }

  std::vector<MenuItem> ItemsOf(size_t level) const {
    std::vector<MenuItem> items;
    CopyMenuItems(popups_[level].view.menu, items);
    return items;
  }

  void SelectInPopup(size_t level, int index) {
    Level& l = popups_[level];
    // Repeated mouse moves over one item end here, so the owner gets one WM_MENUSELECT per change.
    if (l.view.selected == index) return;
    l.view.selected = index;
    InvalidateRect(l.window, nullptr, TRUE);
    UpdateWindow(l.window);
    if (index < 0) return;
    const std::vector<MenuItem> items = ItemsOf(level);
    if (index >= static_cast<int>(items.size())) return;
    const MenuItem& item = items[static_cast<size_t>(index)];
    WORD flags = static_cast<WORD>(item.flags & 0xFFFF);
    if (l.system) flags |= MF_SYSMENU;
    if (mouse_) flags |= MF_MOUSESELECT;
    SendMessage(owner_, WM_MENUSELECT,
                MAKEWPARAM(static_cast<WORD>((item.flags & MF_POPUP) ? index : item.id), flags),
                reinterpret_cast<LPARAM>(l.view.menu));
  }

  // Moves the selection of the pop-up by `step`, skipping separators.
  void MoveInPopup(size_t level, int step, int from) {
    const std::vector<MenuItem> items = ItemsOf(level);
    const int count = static_cast<int>(items.size());
    if (count == 0) return;
    int index = from;
    // Starts just outside the list: stepping down from -1 tries item 0 first, stepping up from
    // `count` tries the last.
    if (index < 0) index = step > 0 ? -1 : count;
    // At most one full round, so a menu made up of separators ends with the selection unchanged.
    // With a separator at index 1, Down from 0 lands on 2.
    for (int n = 0; n < count; ++n) {
      index = (index + step + count) % count;
      if (Movable(items[static_cast<size_t>(index)])) {
        SelectInPopup(level, index);
        return;
      }
    }
  }

  // Opens the submenu of the selected item of `level`.
  void OpenSubmenu(size_t level, bool selectFirst) {
    const std::vector<MenuItem> items = ItemsOf(level);
    const int index = popups_[level].view.selected;
    if (index < 0 || index >= static_cast<int>(items.size())) return;
    const MenuItem& item = items[static_cast<size_t>(index)];
    if (!(item.flags & MF_POPUP) || !Selectable(item)) return;
    CloseFrom(level + 1);
    RECT r = popups_[level].view.rects[static_cast<size_t>(index)];
    MapWindowPoints(popups_[level].window, nullptr, reinterpret_cast<POINT*>(&r), 2);
    OpenPopup(item.popup, POINT{r.right, r.top}, popups_[level].system, index);
    if (selectFirst && popups_.size() > level + 1) MoveInPopup(level + 1, +1, -1);
  }

  // Chooses the item `index` of `level` (or opens its submenu).
  void Choose(size_t level, int index, POINT at) {
    const std::vector<MenuItem> items = ItemsOf(level);
    if (index < 0 || index >= static_cast<int>(items.size())) return;
    const MenuItem& item = items[static_cast<size_t>(index)];
    if (!Selectable(item)) return;
    if (item.flags & MF_POPUP) {
      OpenSubmenu(level, !mouse_);
      return;
    }
    chosen_ = static_cast<UINT>(item.id);
    chosenSystem_ = popups_[level].system;
    chosenAt_ = at;
    done_ = true;
  }

  // ---- input ------------------------------------------------------------
  // The deepest open pop-up under the point and its item there.
  bool PopupAt(POINT screen, size_t& level, int& index) const {
    // Submenus may overlap their parents, so the deepest is tested first. A point on the border is
    // inside the pop-up but gives index -1.
    for (size_t l = popups_.size(); l-- > 0;) {
      RECT r;
      GetWindowRect(popups_[l].window, &r);
      if (!PtInRect(&r, screen)) continue;
      POINT p = screen;
      ScreenToClient(popups_[l].window, &p);
      level = l;
      index = -1;
      for (size_t i = 0; i < popups_[l].view.rects.size(); ++i)
        if (PtInRect(&popups_[l].view.rects[i], p)) index = static_cast<int>(i);
      return true;
    }
    return false;
  }

  bool Handle(const MSG& msg) {
    const UINT m = msg.message;
    if ((m >= WM_MOUSEFIRST && m <= WM_MOUSELAST) || (m >= WM_NCMOUSEMOVE && m <= WM_NCMBUTTONDBLCLK)) {
      POINT screen{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
      const bool client = m >= WM_MOUSEFIRST && m <= WM_MOUSELAST;
      if (client) ClientToScreen(msg.hwnd, &screen);
      // The two message ranges run in parallel, so a non-client button press becomes the matching
      // client one: 0xA1 - 0xA0 + 0x200 = 0x201, WM_LBUTTONDOWN.
      const UINT kind = client ? m : m - WM_NCMOUSEMOVE + WM_MOUSEMOVE;
      Mouse(kind, screen);
      return true;
    }
    if (m == WM_KEYDOWN || m == WM_SYSKEYDOWN) {
      // Other keys only give mnemonic characters; no window sees them.
      if (!Key(static_cast<int>(msg.wParam))) TranslateMessage(&msg);
      return true;
    }
    if (m == WM_CHAR || m == WM_SYSCHAR) {
      Mnemonic(static_cast<char>(msg.wParam));
      return true;
    }
    return m == WM_KEYUP || m == WM_SYSKEYUP;
  }

  void Mouse(UINT kind, POINT screen) {
    size_t level = 0;
    int index = -1;
    const bool inPopup = PopupAt(screen, level, index);
    const int slot = inPopup ? -1 : SlotAt(screen);
    switch (kind) {
      case WM_MOUSEMOVE:
        if (inPopup) {
          mouse_ = true;
          // Only a change acts, so a submenu stays open while the pointer rests on its parent item
          // or moves back to it.
          if (index != popups_[level].view.selected) {
            CloseFrom(level + 1);
            SelectInPopup(level, index);
            if (index >= 0) OpenSubmenu(level, false);
          }
        } else if (slot >= 0 && slot != slot_ && (slot_ >= 0 || !popups_.empty())) {
          mouse_ = true;
          SelectSlot(slot, !popups_.empty() || buttonDown_);
        }
        break;
      case WM_LBUTTONDOWN:
      case WM_RBUTTONDOWN:
        buttonDown_ = true;
        mouse_ = true;
        if (inPopup) {
          if (index >= 0) SelectInPopup(level, index);
        } else if (slot >= 0) {
          // A second press on an open slot closes the menu, and a press outside ends the loop.
          if (slot == slot_ && !popups_.empty()) {
            done_ = true;
          } else {
            SelectSlot(slot, true);
          }
        } else {
          done_ = true;
        }
        break;
      case WM_LBUTTONUP:
      case WM_RBUTTONUP:
        buttonDown_ = false;
        if (inPopup) {
          // Right release chooses only in a tracked menu opened with TPM_RIGHTBUTTON.
          if (kind == WM_LBUTTONUP || (trackedFlags_ & TPM_RIGHTBUTTON)) Choose(level, index, screen);
        } else if (slot >= 0 && slot == slot_ && !IsSystemSlot(slot)) {
          const MenuItem& item = barItems_[static_cast<size_t>(BarItemOfSlot(slot))];
          // A bar item without a submenu acts on release; one with a submenu stays open, so two
          // separate clicks work as well as dragging.
          if (!(item.flags & MF_POPUP) && Selectable(item)) {
            chosen_ = static_cast<UINT>(item.id);
            chosenAt_ = screen;
            done_ = true;
          }
        }
        break;
      default:
        break;
    }
  }

  bool Key(int key) {
    mouse_ = false;
    const size_t depth = popups_.size();
    switch (key) {
      case VK_ESCAPE:
        // Escape goes back one step. From a submenu it returns to the parent, from a bar menu to
        // the highlighted bar, and from the bare bar or a tracked menu's first level it ends the
        // loop.
        if (depth > 1 || (depth == 1 && !trackedPopup_)) {
          CloseFrom(depth - 1);
        } else {
          done_ = true;
        }
        return true;
      case VK_MENU:
      case VK_LMENU:
      case VK_RMENU:
      case VK_F10:
        done_ = true;
        return true;
      case VK_UP:
      case VK_DOWN:
        if (depth == 0) {
          OpenSlot();
          if (!popups_.empty()) MoveInPopup(0, +1, -1);
        } else {
          MoveInPopup(depth - 1, key == VK_UP ? -1 : +1, popups_[depth - 1].view.selected);
        }
        return true;
      case VK_LEFT:
        if (depth > 1) {
          CloseFrom(depth - 1);
        } else if (!trackedPopup_) {
          MoveSlot(-1);
        }
        return true;
      case VK_RIGHT:
        // Right opens the selected item's submenu; on an item without one it goes on to the next
        // bar menu, and in a tracked menu it does nothing.
        if (depth >= 1) {
          const size_t last = depth - 1;
          const std::vector<MenuItem> items = ItemsOf(last);
          const int index = popups_[last].view.selected;
          if (index >= 0 && index < static_cast<int>(items.size()) &&
              (items[static_cast<size_t>(index)].flags & MF_POPUP)) {
            OpenSubmenu(last, true);
            return true;
          }
        }
        if (!trackedPopup_) MoveSlot(+1);
        return true;
      case VK_RETURN:
        if (depth == 0) {
          if (slot_ >= 0 && !IsSystemSlot(slot_)) {
            const MenuItem& item = barItems_[static_cast<size_t>(BarItemOfSlot(slot_))];
            if (!(item.flags & MF_POPUP) && Selectable(item)) {
              chosen_ = static_cast<UINT>(item.id);
              done_ = true;
              return true;
            }
          }
          OpenSlot();
          if (!popups_.empty()) MoveInPopup(0, +1, -1);
        } else {
          Choose(depth - 1, popups_[depth - 1].view.selected, POINT{0, 0});
        }
        return true;
      default:
        return false;  // translated into a mnemonic character
    }
  }

  void Mnemonic(char ch) {
    const char wanted = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (popups_.empty()) {
      if (trackedPopup_) return;
      if (ch == ' ' && hasSystem_) {
        SelectSlot(0, true);
        return;
      }
      const int item = MenuBarItemOfMnemonic(owner_, ch);
      if (item < 0) {
        MessageBeep(0);
        return;
      }
      SelectSlot(SlotOfBarItem(item), true);
      if (!popups_.empty()) {
        MoveInPopup(0, +1, -1);
      } else {
        const MenuItem& it = barItems_[static_cast<size_t>(item)];
        if (!(it.flags & MF_POPUP) && Selectable(it)) {
          chosen_ = static_cast<UINT>(it.id);
          done_ = true;
        }
      }
      return;
    }
    // A mnemonic of one item chooses it; one that several items share
    // moves the selection to the next of them.
    const size_t last = popups_.size() - 1;
    const std::vector<MenuItem> items = ItemsOf(last);
    std::vector<int> matches;
    for (size_t i = 0; i < items.size(); ++i) {
      char mnemonic = 0;
      MenuLabel(items[i].text, &mnemonic, nullptr);
      if (mnemonic && mnemonic == wanted && Movable(items[i])) matches.push_back(static_cast<int>(i));
    }
    if (matches.empty()) {
      MessageBeep(0);
      return;
    }
    if (matches.size() == 1) {
      SelectInPopup(last, matches[0]);
      Choose(last, matches[0], POINT{0, 0});
      return;
    }
    const int current = popups_[last].view.selected;
    // With matches at 1 and 4, a selection at 1 moves to 4, and from 4 it goes back to 1.
    auto next = std::find_if(matches.begin(), matches.end(), [&](int i) { return i > current; });
    SelectInPopup(last, next == matches.end() ? matches[0] : *next);
  }

  HWND owner_;
  HMENU bar_ = nullptr;
  std::vector<MenuItem> barItems_;
  bool hasSystem_ = false;
  HMENU trackedPopup_ = nullptr;
  POINT trackedAt_{};

 public:
  // TrackPopupMenu sets this between construction and Run; for bar loops it stays 0, so
  // notifications are sent.
  UINT trackedFlags_ = 0;

 private:
  int slot_ = -1;
  std::deque<Level> popups_;  // references stay valid as levels come and go
  // Whether the latest input came from the mouse; it decides MF_MOUSESELECT, the preselection in
  // submenus and the coordinates SendChoice passes on.
  bool mouse_ = false;
  bool buttonDown_ = false;
  bool done_ = false;
  UINT chosen_ = 0;
  bool chosenSystem_ = false;
  POINT chosenAt_{};
};

HWND RootOf(HWND window) {
  HWND top = window;
  while (top && (GetWindowLong(top, GWL_STYLE) & WS_CHILD)) top = GetParent(top);
  return top;
}

// Posts the command, so it is handled after the menu loop has returned. Zero, or an owner
// destroyed meanwhile, sends nothing; keyboard choices from the system menu carry 0 in place of a
// position.
void SendChoice(HWND owner, MenuLoop& loop, UINT command) {
  if (!command || !IsWindow(owner)) return;
  if (loop.chosenFromSystem()) {
    const POINT at = loop.chosenAt();
    PostMessage(owner, WM_SYSCOMMAND, command,
                loop.chosenByMouse() ? MAKELPARAM(static_cast<WORD>(at.x), static_cast<WORD>(at.y)) : 0);
  } else {
    PostMessage(owner, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(command), 0), 0);
  }
}

}  // namespace

// `start` is a bar item, or -1 for the system menu; without a system menu -1 falls back to the
// first slot.
void RunMenuBarLoop(HWND window, int start, bool open, bool mouse) {
  if (g_running) return;
  MenuLoop loop(window);
  if (loop.SlotCount() == 0) return;
  int slot = loop.SlotOfBarItem(start);
  if (slot < 0) slot = 0;
  const UINT command = loop.Run(slot, open, mouse);
  SendChoice(window, loop, command);
}

bool HandleMenuKey(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const int key = static_cast<int>(wParam);
  const bool menuKey = key == VK_MENU || key == VK_LMENU || key == VK_RMENU || key == VK_F10;
  switch (message) {
    case WM_SYSKEYDOWN:
      // Bit 30 is set on auto-repeat, so an Alt held long enough to repeat no longer counts as a
      // tap.
      t_menuKeyPending = menuKey && !(lParam & (1 << 30));
      return menuKey;
    case WM_KEYDOWN:
      t_menuKeyPending = key == VK_F10;
      return false;
    case WM_SYSKEYUP:
    case WM_KEYUP:
      // A tap of Alt or F10 opens the menu on release; Alt combined with another key or a click
      // doesn't.
      if (menuKey && t_menuKeyPending && !g_clickedWithAlt) {
        t_menuKeyPending = false;
        SendMessage(RootOf(window), WM_SYSCOMMAND, SC_KEYMENU, 0);
        return true;
      }
      t_menuKeyPending = false;
      return false;
    case WM_SYSCHAR:
      t_menuKeyPending = false;
      if (key == 0x0D || key == 0x1B) return false;
      SendMessage(RootOf(window), WM_SYSCOMMAND, SC_KEYMENU, static_cast<LPARAM>(static_cast<BYTE>(key)));
      return true;
    case WM_SYSCOMMAND: {
      if (g_running) return true;
      const char ch = static_cast<char>(lParam & 0xFF);
      const DWORD style = static_cast<DWORD>(GetWindowLong(window, GWL_STYLE));
      const bool hasSystem = (style & WS_SYSMENU) != 0;
      // No character means a tap: the bar is highlighted without opening a menu, starting at its
      // first item and not at the system menu.
      if (!ch) {
        if (GetMenu(window))
          RunMenuBarLoop(window, 0, false, false);
        else if (hasSystem)
          RunMenuBarLoop(window, -1, false, false);
        return true;
      }
      if (ch == ' ') {
        if (hasSystem) RunMenuBarLoop(window, -1, true, false);
        return true;
      }
      const int item = MenuBarItemOfMnemonic(window, ch);
      if (item < 0) {
        MessageBeep(0);
        return true;
      }
      MenuLoop loop(window);
      const UINT command = [&] {
        std::vector<MenuItem> items;
        CopyMenuItems(GetMenu(window), items);
        const MenuItem& it = items[static_cast<size_t>(item)];
        // A plain item yields its command without running a loop, so the owner gets no menu loop
        // messages; a greyed one yields 0, which SendChoice drops.
        if (!(it.flags & MF_POPUP)) {
          const bool enabled = !(it.flags & (MF_GRAYED | MF_DISABLED));
          return enabled ? static_cast<UINT>(it.id) : 0u;
        }
        return loop.Run(loop.SlotOfBarItem(item), true, false);
      }();
      SendChoice(window, loop, command);
      return true;
    }
    default:
      return false;
  }
}

void NoteInputForMenuKeys(bool altDown, bool buttonDown) {
  // A fresh Alt press forgets earlier clicks; a click made while Alt is down then keeps its
  // release from opening the menu.
  if (altDown) g_clickedWithAlt = false;
  if (buttonDown && GetAsyncKeyState(VK_MENU) < 0) g_clickedWithAlt = true;
}

bool HandleMenuClick(HWND window, LRESULT hit, POINT screen) {
  if (hit == HTSYSMENU) {
    RunMenuBarLoop(window, -1, true, true);
    return true;
  }
  if (hit != HTMENU) return false;
  RECT whole;
  GetWindowRect(window, &whole);
  const POINT p{screen.x - whole.left, screen.y - whole.top};
  const std::vector<RECT> rects = MenuBarItemRects(window);
  for (size_t i = 0; i < rects.size(); ++i)
    if (PtInRect(&rects[i], p)) {
      RunMenuBarLoop(window, static_cast<int>(i), true, true);
      return true;
    }
  // A press on an empty part of the bar is consumed too.
  return true;
}

}  // namespace winuser

using namespace winuser;

extern "C" BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, LPCRECT) {
  if (!IsMenu(menu) || !IsWindow(owner)) {
    SetLastError(IsMenu(menu) ? ERROR_INVALID_WINDOW_HANDLE : ERROR_INVALID_MENU_HANDLE);
    return FALSE;
  }
  if (g_running) return FALSE;
  MenuLoop loop(owner, menu, POINT{x, y});
  loop.trackedFlags_ = flags;
  const UINT command = loop.Run(-1, true, true);
  // With TPM_RETURNCMD the result is the command itself, 0 when cancelled; otherwise it is TRUE
  // even after a cancel, and the command goes out as WM_COMMAND unless TPM_NONOTIFY is set.
  if (flags & TPM_RETURNCMD) return static_cast<BOOL>(command);
  if (command && !(flags & TPM_NONOTIFY))
    PostMessage(owner, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(command), 0), 0);
  return TRUE;
}

extern "C" BOOL GetMenuItemRect(HWND window, HMENU menu, UINT position, LPRECT rect) {
  if (!rect) return FALSE;
  if (g_running && g_running->ItemRect(menu, position, rect)) return TRUE;
  // An open pop-up is looked up first; past that, only the window's own bar has rectangles, which
  // are shifted to screen coordinates.
  if (!menu || menu != GetMenu(window)) return FALSE;
  const std::vector<RECT> rects = MenuBarItemRects(window);
  if (position >= rects.size()) return FALSE;
  RECT whole;
  GetWindowRect(window, &whole);
  *rect = rects[position];
  OffsetRect(rect, whole.left, whole.top);
  return TRUE;
}
