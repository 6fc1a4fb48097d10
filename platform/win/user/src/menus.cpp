// Menu handles and their items: creation, editing, states and the system
// menu of each window.
#include <win/kernel.h>

#include <cctype>
#include <cstring>
#include <map>

#include "menu_state.h"

namespace winuser {
namespace {

// Keeps menus in one process-wide table, keyed by handle, which owns them. Calls that name an item
// go through Locate, which turns a position or a command into the owning menu and an index, and
// then read or change that entry under the lock. The lock is taken again by nested calls on the
// same thread, so it has to be recursive. A submenu is held in its parent's item as a handle, not
// a pointer, so it is looked up again at each use, and destroying a menu walks down through the
// table. System menus are built when first asked for.
constexpr UINT kStateFlags = MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_HILITE | MF_DEFAULT;

struct MenuTable {
  // Owns the menus. The map and the unique_ptr keep a Menu at one address while others are added,
  // so a pointer from FindMenu survives the creation of another menu.
  std::map<HMENU, std::unique_ptr<Menu>> menus;
  // Only ever counts up, by 0x10: the first menu is 0x00A00010, the next 0x00A00020. A handle is
  // therefore not given out again after its menu is destroyed.
  uintptr_t next = 0x00A00010;
  // System menus by window, with the window they were made for.
  std::map<HWND, std::pair<std::weak_ptr<Window>, HMENU>> systemMenus;
};

// The table is never deleted, so calls made while static objects are being destroyed still find
// it.
MenuTable& Table() {
  static auto* table = new MenuTable;
  return *table;
}

HMENU NewMenu(bool popup) {
  Guard guard(Lock());
  MenuTable& table = Table();
  HMENU handle = reinterpret_cast<HMENU>(table.next);
  table.next += 0x10;
  auto menu = std::make_unique<Menu>();
  menu->popup = popup;
  table.menus[handle] = std::move(menu);
  return handle;
}

// Result of Locate. A null menu means nothing was found; otherwise the menu may be a submenu of
// the one searched. Use it only under the lock and before the items change, since the index goes
// stale with them.
struct Place {
  Menu* menu = nullptr;
  size_t index = 0;
};

// The item named by position or by command (searched depth first).
Place Locate(HMENU handle, UINT item, UINT flags) {
  Menu* menu = FindMenu(handle);
  if (!menu) return {};
  // MF_BYCOMMAND is zero, so a lookup without MF_BYPOSITION is one by command. Positions count in
  // this menu alone and do not descend.
  if (flags & MF_BYPOSITION) {
    if (item >= menu->items.size()) return {};
    return {menu, item};
  }
  for (size_t i = 0; i < menu->items.size(); ++i) {
    const MenuItem& it = menu->items[i];
    // A popup item is searched inside but never matched itself, so a lookup by command cannot
    // return one.
    if (it.flags & MF_POPUP) {
      if (Place inner = Locate(it.popup, item, flags); inner.menu) return inner;
    } else if (!(it.flags & MF_SEPARATOR) && it.id == item) {
      return {menu, i};
    }
  }
  return {};
}

// Builds an item from the arguments shared by AppendMenu, InsertMenu and ModifyMenu. Under
// MF_POPUP `item` is a submenu handle, otherwise a command id. Returns false when the submenu does
// not exist, and the caller must then discard `out`.
bool MakeItem(UINT flags, UINT_PTR item, LPCSTR text, MenuItem& out) {
  out = MenuItem{};
  // MF_BYPOSITION says how the caller addressed the item and is no property of it, so it is not
  // stored.
  out.flags = flags & ~MF_BYPOSITION;
  if (flags & MF_POPUP) {
    out.popup = reinterpret_cast<HMENU>(item);
    if (!FindMenu(out.popup)) return false;
    // A menu from CreateMenu becomes a popup once it is attached under another.
    Table().menus[out.popup]->popup = true;
  } else {
    out.id = item;
  }
  // With these three flags the argument need not point to a string, so it must not be read as one;
  // the item's text stays as it was initialised.
  if (!(flags & (MF_SEPARATOR | MF_BITMAP | MF_OWNERDRAW)) && text) out.text = text;
  return true;
}

BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

// Destroys a menu and, depth first, its submenus. The caller holds the lock; an unknown handle is
// ignored.
void DestroyMenuLocked(HMENU handle) {
  auto it = Table().menus.find(handle);
  if (it == Table().menus.end()) return;
  // Taken out of the table before the recursion: the items stay alive for the loop, and a submenu
  // that leads back to this handle finds no entry and stops.
  std::unique_ptr<Menu> menu = std::move(it->second);
  Table().menus.erase(it);
  for (const MenuItem& item : menu->items)
    if (item.flags & MF_POPUP) DestroyMenuLocked(item.popup);
}

// The SC_ ids are what UpdateSystemMenu later uses to find these items by command.
HMENU DefaultSystemMenu() {
  HMENU menu = CreatePopupMenu();
  AppendMenu(menu, MF_STRING, SC_RESTORE, "&Restore");
  AppendMenu(menu, MF_STRING, SC_MOVE, "&Move");
  AppendMenu(menu, MF_STRING, SC_SIZE, "&Size");
  AppendMenu(menu, MF_STRING, SC_MINIMIZE, "Mi&nimize");
  AppendMenu(menu, MF_STRING, SC_MAXIMIZE, "Ma&ximize");
  AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenu(menu, MF_STRING, SC_CLOSE, "&Close\tAlt+F4");
  return menu;
}

}  // namespace

// The pointer belongs to the table and dies with the menu. The lock here covers just the lookup,
// so a caller that uses the pointer must hold the lock itself.
Menu* FindMenu(HMENU handle) {
  Guard guard(Lock());
  auto it = Table().menus.find(handle);
  return it == Table().menus.end() ? nullptr : it->second.get();
}

// Gives the caller its own copy, usable after the lock is released. On false `items` is left
// untouched.
bool CopyMenuItems(HMENU handle, std::vector<MenuItem>& items) {
  Guard guard(Lock());
  Menu* menu = FindMenu(handle);
  if (!menu) return false;
  items = menu->items;
  return true;
}

bool MenuHoldsCommand(HMENU menu, UINT command) {
  Guard guard(Lock());
  return Locate(menu, command, MF_BYCOMMAND).menu != nullptr;
}

HMENU ExistingSystemMenu(HWND window) {
  Guard guard(Lock());
  auto it = Table().systemMenus.find(window);
  if (it == Table().systemMenus.end()) return nullptr;
  // The handle alone is not enough: the entry counts only if the window now behind it is the very
  // object the menu was made for.
  WindowPtr now = Find(window);
  if (!now || it->second.first.lock() != now) return nullptr;
  return it->second.second;
}

void UpdateSystemMenu(HWND window, HMENU menu) {
  const DWORD style = static_cast<DWORD>(GetWindowLong(window, GWL_STYLE));
  const bool zoomed = IsZoomed(window), iconic = IsIconic(window);
  // MF_ENABLED is zero, so EnableMenuItem clears both the grayed and the disabled bit. For a
  // maximized window with a sizing frame and both boxes, Restore and Minimize end up enabled, and
  // Move, Size and Maximize grayed.
  auto state = [](bool enabled) { return enabled ? MF_ENABLED : MF_GRAYED; };
  EnableMenuItem(menu, SC_RESTORE, state(zoomed || iconic));
  EnableMenuItem(menu, SC_MOVE, state(!zoomed));
  EnableMenuItem(menu, SC_SIZE, state((style & WS_THICKFRAME) && !zoomed && !iconic));
  EnableMenuItem(menu, SC_MINIMIZE, state((style & WS_MINIMIZEBOX) && !iconic));
  EnableMenuItem(menu, SC_MAXIMIZE, state((style & WS_MAXIMIZEBOX) && !zoomed));
  const bool noClose = GetClassLong(window, GCL_STYLE) & CS_NOCLOSE;
  EnableMenuItem(menu, SC_CLOSE, state(!noClose));
}

// Splits an item's text into label, mnemonic and accelerator; both pointers may be null.
// "&Close\tAlt+F4" gives "Close", 'c' and "Alt+F4".
std::string MenuLabel(const std::string& text, char* mnemonic, std::string* accelerator) {
  if (mnemonic) *mnemonic = 0;
  const size_t tab = text.find('\t');
  if (accelerator) *accelerator = tab == std::string::npos ? "" : text.substr(tab + 1);
  const std::string shown = text.substr(0, tab);
  std::string label;
  for (size_t i = 0; i < shown.size(); ++i) {
    // "&&" yields one literal ampersand and no mnemonic, and an ampersand at the very end is kept.
    // "Save && E&xit" becomes "Save & Exit" with 'x'; the first mnemonic wins.
    if (shown[i] == '&' && i + 1 < shown.size()) {
      ++i;
      if (shown[i] != '&' && mnemonic && !*mnemonic)
        *mnemonic = static_cast<char>(std::tolower(static_cast<unsigned char>(shown[i])));
    }
    label += shown[i];
  }
  return label;
}

}  // namespace winuser

using namespace winuser;

extern "C" HMENU CreateMenu(void) { return NewMenu(false); }

extern "C" HMENU CreatePopupMenu(void) { return NewMenu(true); }

// Takes the submenus along. A window or parent item that still holds the handle is not updated;
// looking the handle up simply finds nothing.
extern "C" BOOL DestroyMenu(HMENU menu) {
  Guard guard(Lock());
  if (!FindMenu(menu)) return Fail(ERROR_INVALID_MENU_HANDLE);
  DestroyMenuLocked(menu);
  return TRUE;
}

extern "C" BOOL IsMenu(HMENU menu) { return FindMenu(menu) != nullptr; }

extern "C" BOOL AppendMenu(HMENU handle, UINT flags, UINT_PTR item, LPCSTR text) {
  Guard guard(Lock());
  Menu* menu = FindMenu(handle);
  MenuItem made;
  if (!menu || !MakeItem(flags, item, text, made)) return Fail(ERROR_INVALID_MENU_HANDLE);
  menu->items.push_back(std::move(made));
  return TRUE;
}

extern "C" BOOL InsertMenu(HMENU handle, UINT position, UINT flags, UINT_PTR item, LPCSTR text) {
  Guard guard(Lock());
  Menu* menu = FindMenu(handle);
  MenuItem made;
  if (!menu || !MakeItem(flags, item, text, made)) return Fail(ERROR_INVALID_MENU_HANDLE);
  Place place = Locate(handle, position, flags);
  // A position past the end, such as 0xFFFFFFFF, or an unknown command appends to the menu that
  // was named. A command found in a submenu inserts there, before that item.
  if (!place.menu) {
    menu->items.push_back(std::move(made));
    return TRUE;
  }
  place.menu->items.insert(place.menu->items.begin() + static_cast<std::ptrdiff_t>(place.index),
                           std::move(made));
  return TRUE;
}

extern "C" BOOL ModifyMenu(HMENU handle, UINT position, UINT flags, UINT_PTR item, LPCSTR text) {
  Guard guard(Lock());
  Place place = Locate(handle, position, flags);
  if (!place.menu) return FALSE;
  MenuItem made;
  if (!MakeItem(flags, item, text, made)) return Fail(ERROR_INVALID_MENU_HANDLE);
  MenuItem& old = place.menu->items[place.index];
  // The replaced submenu goes too, unless the new item carries the same handle, as when only its
  // text changes. This must precede the assignment, which overwrites old.popup.
  if ((old.flags & MF_POPUP) && old.popup != made.popup) DestroyMenuLocked(old.popup);
  old = std::move(made);
  return TRUE;
}

// Detaches the item only. A submenu stays in the table and its handle remains usable, unlike with
// DeleteMenu.
extern "C" BOOL RemoveMenu(HMENU handle, UINT position, UINT flags) {
  Guard guard(Lock());
  Place place = Locate(handle, position, flags);
  if (!place.menu) return FALSE;
  place.menu->items.erase(place.menu->items.begin() + static_cast<std::ptrdiff_t>(place.index));
  return TRUE;
}

extern "C" BOOL DeleteMenu(HMENU handle, UINT position, UINT flags) {
  Guard guard(Lock());
  Place place = Locate(handle, position, flags);
  if (!place.menu) return FALSE;
  // Copied because the erase ends the life of the element, and its popup handle is needed
  // afterwards.
  const MenuItem item = place.menu->items[place.index];
  place.menu->items.erase(place.menu->items.begin() + static_cast<std::ptrdiff_t>(place.index));
  if (item.flags & MF_POPUP) DestroyMenuLocked(item.popup);
  return TRUE;
}

// `enable` carries both the lookup mode and the new state. Returns the earlier grayed and disabled
// bits, or -1 when there is no such item.
extern "C" BOOL EnableMenuItem(HMENU handle, UINT item, UINT enable) {
  Guard guard(Lock());
  Place place = Locate(handle, item, enable);
  if (!place.menu) return -1;
  UINT& flags = place.menu->items[place.index].flags;
  const UINT previous = flags & (MF_GRAYED | MF_DISABLED);
  flags = (flags & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
  return static_cast<BOOL>(previous);
}

// Works like EnableMenuItem for the check mark: checking an unchecked item twice returns 0, then
// MF_CHECKED.
extern "C" DWORD CheckMenuItem(HMENU handle, UINT item, UINT check) {
  Guard guard(Lock());
  Place place = Locate(handle, item, check);
  if (!place.menu) return static_cast<DWORD>(-1);
  UINT& flags = place.menu->items[place.index].flags;
  const UINT previous = flags & MF_CHECKED;
  flags = (flags & ~MF_CHECKED) | (check & MF_CHECKED);
  return previous;
}

extern "C" int GetMenuItemCount(HMENU handle) {
  Guard guard(Lock());
  Menu* menu = FindMenu(handle);
  if (!menu) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return -1;
  }
  return static_cast<int>(menu->items.size());
}

extern "C" UINT GetMenuItemID(HMENU handle, int position) {
  Guard guard(Lock());
  Menu* menu = FindMenu(handle);
  if (!menu || position < 0 || static_cast<size_t>(position) >= menu->items.size())
    return static_cast<UINT>(-1);
  const MenuItem& item = menu->items[static_cast<size_t>(position)];
  // A popup item has no command id and reports -1, just like a bad position.
  return (item.flags & MF_POPUP) ? static_cast<UINT>(-1) : static_cast<UINT>(item.id);
}

extern "C" int GetMenuString(HMENU handle, UINT item, LPSTR buffer, int size, UINT flags) {
  Guard guard(Lock());
  Place place = Locate(handle, item, flags);
  if (!place.menu) {
    if (buffer && size > 0) buffer[0] = '\0';
    return 0;
  }
  const std::string& text = place.menu->items[place.index].text;
  // Without a buffer the full length is returned, so a caller can size one.
  if (!buffer) return static_cast<int>(text.size());
  if (size <= 0) return 0;
  // Leaves room for the terminator: "&Open" into 4 bytes stores "&Op" and returns 3.
  const size_t length = std::min(text.size(), static_cast<size_t>(size - 1));
  std::memcpy(buffer, text.data(), length);
  buffer[length] = '\0';
  return static_cast<int>(length);
}

extern "C" UINT GetMenuState(HMENU handle, UINT item, UINT flags) {
  Guard guard(Lock());
  Place place = Locate(handle, item, flags);
  if (!place.menu) return static_cast<UINT>(-1);
  const MenuItem& it = place.menu->items[place.index];
  if (it.flags & MF_POPUP) {
    Menu* sub = FindMenu(it.popup);
    const UINT count = sub ? static_cast<UINT>(sub->items.size()) : 0;
    // For a submenu the item count sits above the low byte: three items and no other flags give
    // 0x310.
    return (count << 8) | MF_POPUP | (it.flags & 0xFF & ~MF_POPUP);
  }
  return it.flags & (kStateFlags | MF_SEPARATOR | MF_MENUBREAK | MF_MENUBARBREAK | MF_BITMAP | MF_OWNERDRAW);
}

extern "C" HMENU GetSubMenu(HMENU handle, int position) {
  Guard guard(Lock());
  Menu* menu = FindMenu(handle);
  if (!menu || position < 0 || static_cast<size_t>(position) >= menu->items.size()) return nullptr;
  const MenuItem& item = menu->items[static_cast<size_t>(position)];
  return (item.flags & MF_POPUP) ? item.popup : nullptr;
}

extern "C" BOOL SetMenu(HWND window, HMENU menu) {
  auto w = Find(window);
  if (!w) return Fail(ERROR_INVALID_WINDOW_HANDLE);
  {
    Guard guard(Lock());
    // A child window's menuOrId is not a menu handle, so it must not be overwritten here; GetMenu
    // refuses it likewise.
    if (w->style & WS_CHILD) return FALSE;
    if (menu && !FindMenu(menu)) return Fail(ERROR_INVALID_MENU_HANDLE);
    w->menuOrId = menu;
  }
  // Runs after the guard's scope has ended, so this function does not hold the lock during the
  // frame change. The previous menu is not destroyed.
  SetWindowPos(window, nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  return TRUE;
}

extern "C" HMENU GetMenu(HWND window) {
  auto w = Find(window);
  if (!w) return nullptr;
  Guard guard(Lock());
  if (w->style & WS_CHILD) return nullptr;
  // The window may still hold the handle of a destroyed menu, which is reported as no menu.
  return FindMenu(w->menuOrId) ? w->menuOrId : nullptr;
}

extern "C" BOOL DrawMenuBar(HWND window) {
  if (!GetMenu(window)) return FALSE;
  PaintMenuBar(window, -1);
  return TRUE;
}

extern "C" HMENU GetSystemMenu(HWND window, BOOL revert) {
  WindowPtr w = Find(window);
  if (!w) return nullptr;
  Guard guard(Lock());
  HMENU existing = ExistingSystemMenu(window);
  // Reverting drops the menu and returns null; the next call without `revert` builds a fresh
  // default one.
  if (revert) {
    if (existing) DestroyMenuLocked(existing);
    Table().systemMenus.erase(window);
    return nullptr;
  }
  // The same handle comes back each time, so a program's edits to its system menu last.
  if (existing) return existing;
  HMENU made = DefaultSystemMenu();
  Table().systemMenus[window] = {w, made};
  return made;
}
