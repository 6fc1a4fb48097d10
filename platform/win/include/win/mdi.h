// Multiple-document frames: the "MDIClient" window that holds the document
// windows of a frame, the messages a frame sends it, and the default
// processing of frames and of their document windows.
#pragma once

#include <win/user.h>

extern "C" {

constexpr DWORD WS_EX_MDICHILD = 0x00000040;
// Style of an MDI client whose children get exactly the styles asked for.
constexpr DWORD MDIS_ALLCHILDSTYLES = 0x0001;

constexpr UINT WM_CHILDACTIVATE = 0x0022;
constexpr UINT WM_MDICREATE = 0x0220;
constexpr UINT WM_MDIDESTROY = 0x0221;
constexpr UINT WM_MDIACTIVATE = 0x0222;
constexpr UINT WM_MDIRESTORE = 0x0223;
constexpr UINT WM_MDINEXT = 0x0224;
constexpr UINT WM_MDIMAXIMIZE = 0x0225;
constexpr UINT WM_MDITILE = 0x0226;
constexpr UINT WM_MDICASCADE = 0x0227;
constexpr UINT WM_MDIICONARRANGE = 0x0228;
constexpr UINT WM_MDIGETACTIVE = 0x0229;
constexpr UINT WM_MDISETMENU = 0x0230;
constexpr UINT WM_MDIREFRESHMENU = 0x0234;

constexpr WPARAM MDITILE_VERTICAL = 0x0000;
constexpr WPARAM MDITILE_HORIZONTAL = 0x0001;
constexpr WPARAM MDITILE_SKIPDISABLED = 0x0002;

// The creation parameter of an "MDIClient": the pop-up menu that lists the
// document windows and the command id of the first of them.
struct CLIENTCREATESTRUCT {
  HANDLE hWindowMenu;
  UINT idFirstChild;
};

// WM_MDICREATE's parameter; the child's WM_CREATE gets a pointer to it as
// its creation parameter. CW_USEDEFAULT places and sizes the child in
// cascade.
struct MDICREATESTRUCT {
  LPCSTR szClass;
  LPCSTR szTitle;
  HANDLE hOwner;  // the module of the child's class
  int x;
  int y;
  int cx;
  int cy;
  DWORD style;
  LPARAM lParam;
};
using LPMDICREATESTRUCT = MDICREATESTRUCT*;

// Default processing of a frame: window-menu commands activate children,
// the client fills the client area, the focus goes to the active child.
WINUSER_EXPORT LRESULT DefFrameProc(HWND frame, HWND client, UINT message, WPARAM wParam, LPARAM lParam);
// Default processing of a document window: activation, maximising,
// restoring and closing through its client.
WINUSER_EXPORT LRESULT DefMDIChildProc(HWND child, UINT message, WPARAM wParam, LPARAM lParam);
// Ctrl+F4 closes the active child, Ctrl+F6 (Ctrl+Shift+F6) goes to the next
// (previous) one, as WM_SYSCOMMAND to it; TRUE when the key was one of them.
WINUSER_EXPORT BOOL TranslateMDISysAccel(HWND client, LPMSG msg);

}  // extern "C"
