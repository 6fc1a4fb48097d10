// Menus of the windows part: menu bars and pop-up menus, the system menu,
// menus and accelerator tables compiled into modules, and the menu loop
// that mouse and keys drive.
#pragma once

#include <win/user.h>

#include <string>
#include <vector>

using HACCEL = struct HACCEL__*;

constexpr DWORD ERROR_INVALID_MENU_HANDLE = 1401;

extern "C" {

// Item flags of AppendMenu, InsertMenu, ModifyMenu and GetMenuState.
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_BITMAP = 0x0004;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_MENUBARBREAK = 0x0020;
constexpr UINT MF_MENUBREAK = 0x0040;
constexpr UINT MF_HILITE = 0x0080;
constexpr UINT MF_OWNERDRAW = 0x0100;
constexpr UINT MF_SEPARATOR = 0x0800;
constexpr UINT MF_DEFAULT = 0x1000;
constexpr UINT MF_SYSMENU = 0x2000;
constexpr UINT MF_HELP = 0x4000;
constexpr UINT MF_RIGHTJUSTIFY = 0x4000;
constexpr UINT MF_MOUSESELECT = 0x8000;

// More WM_SYSCOMMAND commands.
constexpr WPARAM SC_NEXTWINDOW = 0xF040;
constexpr WPARAM SC_PREVWINDOW = 0xF050;
constexpr WPARAM SC_KEYMENU = 0xF100;
constexpr WPARAM SC_TASKLIST = 0xF130;

constexpr UINT WM_MENUCHAR = 0x0120;
constexpr UINT WM_ENTERMENULOOP = 0x0211;
constexpr UINT WM_EXITMENULOOP = 0x0212;
constexpr LRESULT HTMENU = 5;
// WM_ENTERIDLE goes to the owner each time the menu loop has no message.
constexpr WPARAM MSGF_MENU = 2;

// Creates an empty menu bar or pop-up menu.
WINUSER_EXPORT HMENU CreateMenu(void);
WINUSER_EXPORT HMENU CreatePopupMenu(void);
// Destroys the menu and the pop-up menus of its items.
WINUSER_EXPORT BOOL DestroyMenu(HMENU menu);
WINUSER_EXPORT BOOL IsMenu(HMENU menu);
// Adds an item at the end: `item` is the command id, or the pop-up menu with
// MF_POPUP; `text` is the label ("&" marks the mnemonic, "\t" starts the
// accelerator text).
WINUSER_EXPORT BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR item, LPCSTR text);
// Adds an item before the item `position` (by position or by command); at
// the end when there is no such item.
WINUSER_EXPORT BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR item, LPCSTR text);
// Replaces the item; a pop-up menu it held is destroyed unless it is kept.
WINUSER_EXPORT BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT_PTR item, LPCSTR text);
// Removes the item and destroys its pop-up menu.
WINUSER_EXPORT BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);
// Removes the item; its pop-up menu stays the caller's.
WINUSER_EXPORT BOOL RemoveMenu(HMENU menu, UINT position, UINT flags);
// Sets MF_ENABLED, MF_GRAYED or MF_DISABLED; returns the previous state, -1
// when there is no such item.
WINUSER_EXPORT BOOL EnableMenuItem(HMENU menu, UINT item, UINT enable);
// Sets MF_CHECKED or MF_UNCHECKED; returns the previous state, -1 when there
// is no such item.
WINUSER_EXPORT DWORD CheckMenuItem(HMENU menu, UINT item, UINT check);
// Number of items, -1 for a bad menu.
WINUSER_EXPORT int GetMenuItemCount(HMENU menu);
// Command id of the item at `position`, -1 for a pop-up item or no item.
WINUSER_EXPORT UINT GetMenuItemID(HMENU menu, int position);
// Copies the label (at most size - 1 bytes); returns its length, 0 when
// there is no such item. A NULL buffer asks for the length.
WINUSER_EXPORT int GetMenuString(HMENU menu, UINT item, LPSTR buffer, int size, UINT flags);
// The item's flags (a pop-up item has its item count in the high byte), -1
// when there is no such item.
WINUSER_EXPORT UINT GetMenuState(HMENU menu, UINT item, UINT flags);
// The pop-up menu of the item at `position`, NULL when it has none.
WINUSER_EXPORT HMENU GetSubMenu(HMENU menu, int position);
// Gives a top-level window its menu bar (NULL removes it) and resizes the
// client area; the previous menu stays the caller's.
WINUSER_EXPORT BOOL SetMenu(HWND window, HMENU menu);
WINUSER_EXPORT HMENU GetMenu(HWND window);
// Redraws the window's menu bar after its items changed.
WINUSER_EXPORT BOOL DrawMenuBar(HWND window);
// The window's own copy of the system menu (Restore, Move, Size, Minimize,
// Maximize, a separator, Close), made on first use; `revert` drops the copy
// and returns NULL.
WINUSER_EXPORT HMENU GetSystemMenu(HWND window, BOOL revert);

constexpr UINT TPM_LEFTBUTTON = 0x0000;
constexpr UINT TPM_RIGHTBUTTON = 0x0002;
constexpr UINT TPM_LEFTALIGN = 0x0000;
constexpr UINT TPM_CENTERALIGN = 0x0004;
constexpr UINT TPM_RIGHTALIGN = 0x0008;
constexpr UINT TPM_NONOTIFY = 0x0080;
constexpr UINT TPM_RETURNCMD = 0x0100;
// Shows a pop-up menu at the screen point and runs the menu loop; the chosen
// item is posted to `owner` as WM_COMMAND, or returned with TPM_RETURNCMD (0
// when nothing was chosen).
WINUSER_EXPORT BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner,
                                   LPCRECT ignored);

// Screen rectangle of an item of the window's menu bar, or of an open pop-up
// menu while the menu loop runs.
WINUSER_EXPORT BOOL GetMenuItemRect(HWND window, HMENU menu, UINT position, LPRECT rect);

// A menu of the module (a name, or a number through MAKEINTRESOURCE); NULL
// when it has none.
WINUSER_EXPORT HMENU LoadMenu(HINSTANCE module, LPCSTR name);

// Accelerator flags.
constexpr BYTE FVIRTKEY = 0x01;
constexpr BYTE FNOINVERT = 0x02;
constexpr BYTE FSHIFT = 0x04;
constexpr BYTE FCONTROL = 0x08;
constexpr BYTE FALT = 0x10;

struct ACCEL {
  BYTE fVirt;
  WORD key;
  WORD cmd;
};
using LPACCEL = ACCEL*;

// An accelerator table of the module; NULL when it has none.
WINUSER_EXPORT HACCEL LoadAccelerators(HINSTANCE module, LPCSTR name);
WINUSER_EXPORT HACCEL CreateAcceleratorTable(const ACCEL* entries, int count);
WINUSER_EXPORT BOOL DestroyAcceleratorTable(HACCEL table);
// When the key message matches an entry, sends its command to `window`
// (WM_SYSCOMMAND when the command is in its system menu, else WM_COMMAND
// with 1 in the high word) and returns TRUE; a disabled menu item sends
// nothing.
WINUSER_EXPORT int TranslateAccelerator(HWND window, HACCEL table, LPMSG msg);

}  // extern "C"

namespace win {

// One item of a menu compiled into a module: a command, a separator (empty
// text and id 0 with MF_SEPARATOR) or a pop-up menu of `items`.
struct MenuItemTemplate {
  std::string text;
  UINT id = 0;
  UINT flags = MF_STRING;
  std::vector<MenuItemTemplate> items;
};

struct MenuTemplate {
  LPCSTR name = nullptr;  // a name, or a number through MAKEINTRESOURCE
  std::vector<MenuItemTemplate> items;
};

struct AcceleratorTemplate {
  LPCSTR name = nullptr;
  std::vector<ACCEL> entries;
};

// Registers the module's menus and accelerator tables (one of the same name
// replaces the earlier one).
WINUSER_EXPORT void RegisterMenus(HINSTANCE module, const std::vector<MenuTemplate>& menus);
WINUSER_EXPORT void RegisterAccelerators(HINSTANCE module, const std::vector<AcceleratorTemplate>& tables);

// Height of the window's menu bar in its non-client area, 0 without one.
WINUSER_EXPORT int MenuBarHeight(HWND window);

}  // namespace win
