// Menus as the windows part keeps them: items of menu bars and pop-up
// menus, guarded by the lock of all window state.
#pragma once

#include <win/gdi.h>
#include <win/menus.h>

#include <memory>
#include <string>
#include <vector>

#include "user_state.h"

namespace winuser {

struct MenuItem {
  UINT flags = 0;   // MF_ flags, MF_POPUP for a pop-up item
  UINT_PTR id = 0;  // command id
  HMENU popup = nullptr;
  std::string text;
};

struct Menu {
  bool popup = false;
  std::vector<MenuItem> items;
};

// The menu of the handle, NULL when there is none (lock held).
Menu* FindMenu(HMENU menu);
// A copy of the menu's items; false for a bad handle.
bool CopyMenuItems(HMENU menu, std::vector<MenuItem>& items);
// Whether `menu` is, or holds somewhere below, an item with the command.
bool MenuHoldsCommand(HMENU menu, UINT command);
// The window's system menu when it has been made, else NULL.
HMENU ExistingSystemMenu(HWND window);
// Greys the system menu's items that the window's state rules out.
void UpdateSystemMenu(HWND window, HMENU menu);
// The label without "&" marks and without the accelerator text after "\t";
// `mnemonic` gets the marked character (lower case), 0 for none.
std::string MenuLabel(const std::string& text, char* mnemonic, std::string* accelerator);

// The menu bar of a top-level window: its height (0 without a menu) and
// its rectangle in window coordinates.
int MenuBarHeight(HWND window);
// Height of the bar rows of `menu` laid out `width` pixels wide.
int MenuBarRowsHeight(HMENU menu, int width);
bool MenuBarRect(HWND window, RECT* rect);
// Rectangles of the bar's items in window coordinates.
std::vector<RECT> MenuBarItemRects(HWND window);
// Paints the menu bar, `selected` highlighted (-1: none).
void PaintMenuBar(HWND window, int selected);

// Default handling of the keys and commands that open menus: Alt or F10
// alone, Alt with a mnemonic or Space, SC_KEYMENU. True when handled.
bool HandleMenuKey(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Input as it arrives: Alt pressed, or a mouse button pressed (while Alt
// is held, releasing Alt then opens no menu).
void NoteInputForMenuKeys(bool altDown, bool buttonDown);
// A left click on the non-client area at a hit-test code: HTMENU and
// HTSYSMENU open their menus. True when handled.
bool HandleMenuClick(HWND window, LRESULT hit, POINT screen);

// Runs the menu loop of the window's menu bar and system menu. `start` is
// the bar item to select first (-1: the system menu), `open` whether its
// pop-up opens at once, `mouse` whether the mouse drives it.
void RunMenuBarLoop(HWND window, int start, bool open, bool mouse);
// The bar item whose mnemonic is `key` (any case), -1 for none.
int MenuBarItemOfMnemonic(HWND window, char key);

}  // namespace winuser
