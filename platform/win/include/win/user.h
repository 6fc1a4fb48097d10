// The windows part of the Windows layer: window classes, windows, the
// per-thread message queue, timers, painting, scroll bars, focus, capture,
// caret, cursors, key state, system metrics and colours.
#pragma once

#include <win/geometry.h>
#include <win/types.h>
#include <winuser/winuser_export.h>

using HDC = struct HDC__*;
using HBRUSH = struct HBRUSH__*;
using HRGN = struct HRGN__*;
using HMENU = struct HMENU__*;
using HICON = struct HICON__*;
using HBITMAP = struct HBITMAP__*;
using LPINT = int*;
using HCURSOR = HICON;
using LONG_PTR = intptr_t;
using ULONG_PTR = uintptr_t;
using UINT_PTR = uintptr_t;

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using TIMERPROC = void (*)(HWND, UINT, UINT_PTR, DWORD);

// Error codes of the windows part.
constexpr DWORD ERROR_INVALID_WINDOW_HANDLE = 1400;
constexpr DWORD ERROR_TLW_WITH_WSCHILD = 1406;
constexpr DWORD ERROR_CANNOT_FIND_WND_CLASS = 1407;
constexpr DWORD ERROR_CLASS_ALREADY_EXISTS = 1410;
constexpr DWORD ERROR_CLASS_DOES_NOT_EXIST = 1411;
constexpr DWORD ERROR_CLASS_HAS_WINDOWS = 1412;

extern "C" {

// ---- window classes ------------------------------------------------------
constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;
constexpr UINT CS_DBLCLKS = 0x0008;
constexpr UINT CS_OWNDC = 0x0020;
constexpr UINT CS_CLASSDC = 0x0040;
constexpr UINT CS_PARENTDC = 0x0080;
constexpr UINT CS_NOCLOSE = 0x0200;
constexpr UINT CS_SAVEBITS = 0x0800;
constexpr UINT CS_GLOBALCLASS = 0x4000;

struct WNDCLASS {
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCSTR lpszMenuName;
  LPCSTR lpszClassName;
};
using WNDCLASSA = WNDCLASS;

// Registers a class; 0 (ERROR_CLASS_ALREADY_EXISTS) when the module already
// has a class of that name.
WINUSER_EXPORT ATOM RegisterClass(const WNDCLASS* wndClass);
WINUSER_EXPORT BOOL UnregisterClass(LPCSTR className, HINSTANCE instance);
WINUSER_EXPORT BOOL GetClassInfo(HINSTANCE instance, LPCSTR className, WNDCLASS* wndClass);
// Class name of the window; returns its length.
WINUSER_EXPORT int GetClassName(HWND window, LPSTR buffer, int size);

constexpr int GCL_MENUNAME = -8;
constexpr int GCL_HBRBACKGROUND = -10;
constexpr int GCL_HCURSOR = -12;
constexpr int GCL_HICON = -14;
constexpr int GCL_HMODULE = -16;
constexpr int GCL_CBWNDEXTRA = -18;
constexpr int GCL_CBCLSEXTRA = -20;
constexpr int GCL_WNDPROC = -24;
constexpr int GCL_STYLE = -26;
// Class values; handles and procedures need the pointer-sized forms.
WINUSER_EXPORT DWORD GetClassLong(HWND window, int index);
WINUSER_EXPORT DWORD SetClassLong(HWND window, int index, LONG value);
WINUSER_EXPORT ULONG_PTR GetClassLongPtr(HWND window, int index);
WINUSER_EXPORT ULONG_PTR SetClassLongPtr(HWND window, int index, LONG_PTR value);

// ---- window styles -------------------------------------------------------
constexpr DWORD WS_OVERLAPPED = 0x00000000;
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_MINIMIZE = 0x20000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_DISABLED = 0x08000000;
constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
constexpr DWORD WS_MAXIMIZE = 0x01000000;
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_DLGFRAME = 0x00400000;
constexpr DWORD WS_VSCROLL = 0x00200000;
constexpr DWORD WS_HSCROLL = 0x00100000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD WS_GROUP = 0x00020000;
constexpr DWORD WS_TABSTOP = 0x00010000;
constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
constexpr DWORD WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
constexpr DWORD WS_POPUPWINDOW = WS_POPUP | WS_BORDER | WS_SYSMENU;
constexpr DWORD WS_CHILDWINDOW = WS_CHILD;

constexpr DWORD WS_EX_DLGMODALFRAME = 0x00000001;
constexpr DWORD WS_EX_TOPMOST = 0x00000008;
constexpr DWORD WS_EX_TRANSPARENT = 0x00000020;
constexpr DWORD WS_EX_TOOLWINDOW = 0x00000080;
constexpr DWORD WS_EX_WINDOWEDGE = 0x00000100;
constexpr DWORD WS_EX_CLIENTEDGE = 0x00000200;

constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000);

// ---- windows -------------------------------------------------------------
struct CREATESTRUCT {
  LPVOID lpCreateParams;
  HINSTANCE hInstance;
  HMENU hMenu;
  HWND hwndParent;
  int cy;
  int cx;
  int y;
  int x;
  LONG style;
  LPCSTR lpszName;
  LPCSTR lpszClass;
  DWORD dwExStyle;
};
using LPCREATESTRUCT = CREATESTRUCT*;

// Creates a window: WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE (-1 fails the
// creation), WM_SIZE and WM_MOVE, then shows it when WS_VISIBLE is set.
// A child's `menu` is its identifier.
WINUSER_EXPORT HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x,
                                   int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                                   LPVOID param);
// CreateWindowEx with no extended style.
WINUSER_EXPORT HWND CreateWindow(LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                                 int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
// Destroys the window, its children and the windows it owns: WM_DESTROY
// parent first, WM_NCDESTROY children first.
WINUSER_EXPORT BOOL DestroyWindow(HWND window);
WINUSER_EXPORT BOOL IsWindow(HWND window);
WINUSER_EXPORT BOOL IsChild(HWND parent, HWND window);
WINUSER_EXPORT HWND GetParent(HWND window);
WINUSER_EXPORT HWND SetParent(HWND window, HWND newParent);
WINUSER_EXPORT HWND GetDesktopWindow(void);

constexpr UINT GW_HWNDFIRST = 0;
constexpr UINT GW_HWNDLAST = 1;
constexpr UINT GW_HWNDNEXT = 2;
constexpr UINT GW_HWNDPREV = 3;
constexpr UINT GW_OWNER = 4;
constexpr UINT GW_CHILD = 5;
// Neighbour, owner or first child; siblings in creation order (the first
// created is the top of the order).
WINUSER_EXPORT HWND GetWindow(HWND window, UINT relation);
// First child of `parent` (of the desktop when NULL).
WINUSER_EXPORT HWND GetTopWindow(HWND parent);
WINUSER_EXPORT HWND GetDlgItem(HWND dialog, int id);
WINUSER_EXPORT int GetDlgCtrlID(HWND window);
WINUSER_EXPORT LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
// Deepest visible child of `parent` under the client point, else `parent`.
WINUSER_EXPORT HWND ChildWindowFromPoint(HWND parent, POINT point);
// Deepest visible window under the screen point.
WINUSER_EXPORT HWND WindowFromPoint(POINT point);
using WNDENUMPROC = BOOL (*)(HWND, LPARAM);
WINUSER_EXPORT BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam);
// Top-level window with the class and title (either may be NULL).
WINUSER_EXPORT HWND FindWindow(LPCSTR className, LPCSTR windowName);
// Thread that created the window; the process id goes to *processId.
WINUSER_EXPORT DWORD GetWindowThreadProcessId(HWND window, LPDWORD processId);

constexpr int GWL_WNDPROC = -4;
constexpr int GWL_HINSTANCE = -6;
constexpr int GWL_HWNDPARENT = -8;
constexpr int GWL_ID = -12;
constexpr int GWL_STYLE = -16;
constexpr int GWL_EXSTYLE = -20;
constexpr int GWL_USERDATA = -21;
constexpr int GWLP_WNDPROC = -4;
constexpr int GWLP_HINSTANCE = -6;
constexpr int GWLP_HWNDPARENT = -8;
constexpr int GWLP_ID = -12;
constexpr int GWLP_USERDATA = -21;
// Window values: negative indexes as above, zero and up the window's extra
// bytes (4 bytes at `index`). Handles and procedures need the
// pointer-sized forms (8 bytes at `index`).
WINUSER_EXPORT LONG GetWindowLong(HWND window, int index);
WINUSER_EXPORT LONG SetWindowLong(HWND window, int index, LONG value);
WINUSER_EXPORT LONG_PTR GetWindowLongPtr(HWND window, int index);
WINUSER_EXPORT LONG_PTR SetWindowLongPtr(HWND window, int index, LONG_PTR value);
WINUSER_EXPORT WORD GetWindowWord(HWND window, int index);
WINUSER_EXPORT WORD SetWindowWord(HWND window, int index, WORD value);

// Window text through WM_SETTEXT / WM_GETTEXT.
WINUSER_EXPORT BOOL SetWindowText(HWND window, LPCSTR text);
WINUSER_EXPORT int GetWindowText(HWND window, LPSTR buffer, int size);
WINUSER_EXPORT int GetWindowTextLength(HWND window);
WINUSER_EXPORT BOOL SetDlgItemText(HWND dialog, int id, LPCSTR text);
WINUSER_EXPORT UINT GetDlgItemText(HWND dialog, int id, LPSTR buffer, int size);

// ---- showing and placing -------------------------------------------------
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_NORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_MAXIMIZE = 3;
constexpr int SW_SHOWNOACTIVATE = 4;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_SHOWMINNOACTIVE = 7;
constexpr int SW_SHOWNA = 8;
constexpr int SW_RESTORE = 9;

// Shows, hides, minimises or restores; returns whether it was visible.
WINUSER_EXPORT BOOL ShowWindow(HWND window, int command);
WINUSER_EXPORT BOOL IsWindowVisible(HWND window);
WINUSER_EXPORT BOOL IsIconic(HWND window);
WINUSER_EXPORT BOOL IsZoomed(HWND window);
WINUSER_EXPORT BOOL EnableWindow(HWND window, BOOL enable);
WINUSER_EXPORT BOOL IsWindowEnabled(HWND window);

constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOREDRAW = 0x0008;
constexpr UINT SWP_NOACTIVATE = 0x0010;
constexpr UINT SWP_FRAMECHANGED = 0x0020;
constexpr UINT SWP_SHOWWINDOW = 0x0040;
constexpr UINT SWP_HIDEWINDOW = 0x0080;
constexpr UINT SWP_NOCOPYBITS = 0x0100;
constexpr UINT SWP_NOOWNERZORDER = 0x0200;
constexpr UINT SWP_DRAWFRAME = SWP_FRAMECHANGED;
inline const HWND HWND_TOP = nullptr;
inline const HWND HWND_BOTTOM = reinterpret_cast<HWND>(1);
inline const HWND HWND_TOPMOST = reinterpret_cast<HWND>(-1);
inline const HWND HWND_NOTOPMOST = reinterpret_cast<HWND>(-2);

// Moves and sizes (in the parent's client coordinates; screen coordinates
// for a top-level window), sending WM_NCCALCSIZE, WM_MOVE and WM_SIZE.
WINUSER_EXPORT BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
WINUSER_EXPORT BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
WINUSER_EXPORT BOOL BringWindowToTop(HWND window);
// Window rectangle in screen coordinates.
WINUSER_EXPORT BOOL GetWindowRect(HWND window, LPRECT rect);
// Client rectangle: 0, 0, width, height.
WINUSER_EXPORT BOOL GetClientRect(HWND window, LPRECT rect);
WINUSER_EXPORT BOOL ClientToScreen(HWND window, LPPOINT point);
WINUSER_EXPORT BOOL ScreenToClient(HWND window, LPPOINT point);
// Maps `count` points from one window's client coordinates to another's
// (NULL = screen); returns the offset, x in the low word.
WINUSER_EXPORT int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count);
// Window rectangle that gives the client rectangle for these styles.
WINUSER_EXPORT BOOL AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu);
WINUSER_EXPORT BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle);

// ---- messages ------------------------------------------------------------
constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_MOVE = 0x0003;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_ACTIVATE = 0x0006;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_ENABLE = 0x000A;
constexpr UINT WM_SETREDRAW = 0x000B;
constexpr UINT WM_SETTEXT = 0x000C;
constexpr UINT WM_GETTEXT = 0x000D;
constexpr UINT WM_GETTEXTLENGTH = 0x000E;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_ERASEBKGND = 0x0014;
constexpr UINT WM_SYSCOLORCHANGE = 0x0015;
constexpr UINT WM_SHOWWINDOW = 0x0018;
constexpr UINT WM_ACTIVATEAPP = 0x001C;
constexpr UINT WM_SETCURSOR = 0x0020;
constexpr UINT WM_MOUSEACTIVATE = 0x0021;
constexpr UINT WM_GETMINMAXINFO = 0x0024;
constexpr UINT WM_DRAWITEM = 0x002B;
constexpr UINT WM_SETFONT = 0x0030;
constexpr UINT WM_GETFONT = 0x0031;
constexpr UINT WM_WINDOWPOSCHANGING = 0x0046;
constexpr UINT WM_WINDOWPOSCHANGED = 0x0047;
constexpr UINT WM_NCCREATE = 0x0081;
constexpr UINT WM_NCDESTROY = 0x0082;
constexpr UINT WM_NCCALCSIZE = 0x0083;
constexpr UINT WM_NCHITTEST = 0x0084;
constexpr UINT WM_NCPAINT = 0x0085;
constexpr UINT WM_NCACTIVATE = 0x0086;
constexpr UINT WM_GETDLGCODE = 0x0087;
constexpr UINT WM_NCMOUSEMOVE = 0x00A0;
constexpr UINT WM_NCLBUTTONDOWN = 0x00A1;
constexpr UINT WM_NCLBUTTONUP = 0x00A2;
constexpr UINT WM_NCLBUTTONDBLCLK = 0x00A3;
constexpr UINT WM_NCRBUTTONDOWN = 0x00A4;
constexpr UINT WM_NCRBUTTONUP = 0x00A5;
constexpr UINT WM_NCRBUTTONDBLCLK = 0x00A6;
constexpr UINT WM_NCMBUTTONDOWN = 0x00A7;
constexpr UINT WM_NCMBUTTONUP = 0x00A8;
constexpr UINT WM_NCMBUTTONDBLCLK = 0x00A9;
constexpr UINT WM_KEYFIRST = 0x0100;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_DEADCHAR = 0x0103;
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_SYSKEYUP = 0x0105;
constexpr UINT WM_SYSCHAR = 0x0106;
constexpr UINT WM_KEYLAST = 0x0108;
constexpr UINT WM_INITDIALOG = 0x0110;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_HSCROLL = 0x0114;
constexpr UINT WM_VSCROLL = 0x0115;
constexpr UINT WM_INITMENU = 0x0116;
constexpr UINT WM_INITMENUPOPUP = 0x0117;
constexpr UINT WM_MENUSELECT = 0x011F;
constexpr UINT WM_ENTERIDLE = 0x0121;
constexpr UINT WM_CTLCOLORMSGBOX = 0x0132;
constexpr UINT WM_CTLCOLOREDIT = 0x0133;
constexpr UINT WM_CTLCOLORLISTBOX = 0x0134;
constexpr UINT WM_CTLCOLORBTN = 0x0135;
constexpr UINT WM_CTLCOLORDLG = 0x0136;
constexpr UINT WM_CTLCOLORSCROLLBAR = 0x0137;
constexpr UINT WM_CTLCOLORSTATIC = 0x0138;
constexpr UINT WM_MOUSEFIRST = 0x0200;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
constexpr UINT WM_MBUTTONDOWN = 0x0207;
constexpr UINT WM_MBUTTONUP = 0x0208;
constexpr UINT WM_MBUTTONDBLCLK = 0x0209;
constexpr UINT WM_MOUSELAST = 0x0209;
constexpr UINT WM_PARENTNOTIFY = 0x0210;
constexpr UINT WM_CAPTURECHANGED = 0x0215;
constexpr UINT WM_CUT = 0x0300;
constexpr UINT WM_COPY = 0x0301;
constexpr UINT WM_PASTE = 0x0302;
constexpr UINT WM_CLEAR = 0x0303;
constexpr UINT WM_UNDO = 0x0304;
constexpr UINT WM_USER = 0x0400;

// WM_SIZE kinds.
constexpr WPARAM SIZE_RESTORED = 0;
constexpr WPARAM SIZE_MINIMIZED = 1;
constexpr WPARAM SIZE_MAXIMIZED = 2;
// WM_ACTIVATE states.
constexpr WPARAM WA_INACTIVE = 0;
constexpr WPARAM WA_ACTIVE = 1;
constexpr WPARAM WA_CLICKACTIVE = 2;
// WM_MOUSEACTIVATE answers.
constexpr LRESULT MA_ACTIVATE = 1;
constexpr LRESULT MA_ACTIVATEANDEAT = 2;
constexpr LRESULT MA_NOACTIVATE = 3;
constexpr LRESULT MA_NOACTIVATEANDEAT = 4;
// WM_NCHITTEST answers.
constexpr LRESULT HTERROR = -2;
constexpr LRESULT HTTRANSPARENT = -1;
constexpr LRESULT HTNOWHERE = 0;
constexpr LRESULT HTCLIENT = 1;
constexpr LRESULT HTCAPTION = 2;
constexpr LRESULT HTSYSMENU = 3;
constexpr LRESULT HTHSCROLL = 6;
constexpr LRESULT HTVSCROLL = 7;
constexpr LRESULT HTLEFT = 10;
constexpr LRESULT HTRIGHT = 11;
constexpr LRESULT HTTOP = 12;
constexpr LRESULT HTTOPLEFT = 13;
constexpr LRESULT HTTOPRIGHT = 14;
constexpr LRESULT HTBOTTOM = 15;
constexpr LRESULT HTBOTTOMLEFT = 16;
constexpr LRESULT HTBOTTOMRIGHT = 17;
constexpr LRESULT HTBORDER = 18;
// WM_NCCALCSIZE answers.
constexpr LRESULT WVR_ALIGNTOP = 0x0010;
constexpr LRESULT WVR_ALIGNLEFT = 0x0020;
constexpr LRESULT WVR_HREDRAW = 0x0100;
constexpr LRESULT WVR_VREDRAW = 0x0200;
constexpr LRESULT WVR_REDRAW = 0x0300;
constexpr LRESULT WVR_VALIDRECTS = 0x0400;
// WM_GETDLGCODE answers.
constexpr LRESULT DLGC_WANTARROWS = 0x0001;
constexpr LRESULT DLGC_WANTTAB = 0x0002;
constexpr LRESULT DLGC_WANTALLKEYS = 0x0004;
constexpr LRESULT DLGC_WANTMESSAGE = 0x0004;
constexpr LRESULT DLGC_HASSETSEL = 0x0008;
constexpr LRESULT DLGC_DEFPUSHBUTTON = 0x0010;
constexpr LRESULT DLGC_UNDEFPUSHBUTTON = 0x0020;
constexpr LRESULT DLGC_RADIOBUTTON = 0x0040;
constexpr LRESULT DLGC_WANTCHARS = 0x0080;
constexpr LRESULT DLGC_STATIC = 0x0100;
constexpr LRESULT DLGC_BUTTON = 0x2000;
// WM_SYSCOMMAND commands.
constexpr WPARAM SC_SIZE = 0xF000;
constexpr WPARAM SC_MOVE = 0xF010;
constexpr WPARAM SC_MINIMIZE = 0xF020;
constexpr WPARAM SC_MAXIMIZE = 0xF030;
constexpr WPARAM SC_CLOSE = 0xF060;
constexpr WPARAM SC_RESTORE = 0xF120;
// Mouse message key flags.
constexpr WPARAM MK_LBUTTON = 0x0001;
constexpr WPARAM MK_RBUTTON = 0x0002;
constexpr WPARAM MK_SHIFT = 0x0004;
constexpr WPARAM MK_CONTROL = 0x0008;
constexpr WPARAM MK_MBUTTON = 0x0010;

struct NCCALCSIZE_PARAMS;
struct WINDOWPOS {
  HWND hwnd;
  HWND hwndInsertAfter;
  int x;
  int y;
  int cx;
  int cy;
  UINT flags;
};
// WM_NCCALCSIZE with wParam TRUE: rgrc[0] comes as the new window rectangle
// (parent coordinates) and leaves as the client rectangle; rgrc[1] the old
// window rectangle and rgrc[2] the old client rectangle.
struct NCCALCSIZE_PARAMS {
  RECT rgrc[3];
  WINDOWPOS* lppos;
};

struct MSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;
};
using LPMSG = MSG*;

constexpr WPARAM MAKEWPARAM(WORD lo, WORD hi) { return MAKELONG(lo, hi); }
constexpr LPARAM MAKELPARAM(WORD lo, WORD hi) { return static_cast<LPARAM>(MAKELONG(lo, hi)); }
constexpr LRESULT MAKELRESULT(WORD lo, WORD hi) { return static_cast<LRESULT>(MAKELONG(lo, hi)); }
constexpr int GET_X_LPARAM(LPARAM lp) { return static_cast<SHORT>(LOWORD(lp)); }
constexpr int GET_Y_LPARAM(LPARAM lp) { return static_cast<SHORT>(HIWORD(lp)); }

// The class's procedure, run by the calling thread; 0 for a bad window.
WINUSER_EXPORT LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Queues the message for the window's thread (for any thread when window is
// NULL it goes to the caller's queue). A window of another process gets it
// through that process's message channel. Safe from any thread.
WINUSER_EXPORT BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
WINUSER_EXPORT BOOL PostThreadMessage(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam);
WINUSER_EXPORT void PostQuitMessage(int exitCode);

constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;
constexpr UINT PM_NOYIELD = 0x0002;
// Next message for `window` (and its children; NULL: any of the thread's)
// whose number lies in first..last (0, 0: any): posted messages first, then
// WM_PAINT for an invalid window, then due timers.
WINUSER_EXPORT BOOL PeekMessage(LPMSG msg, HWND window, UINT first, UINT last, UINT remove);
// Waits for a message; 0 on WM_QUIT, -1 on a bad window.
WINUSER_EXPORT BOOL GetMessage(LPMSG msg, HWND window, UINT first, UINT last);
// Waits until the caller's queue has something.
WINUSER_EXPORT BOOL WaitMessage(void);
// Calls the window's procedure (or the timer procedure of a WM_TIMER).
WINUSER_EXPORT LRESULT DispatchMessage(const MSG* msg);
// Posts WM_CHAR for a WM_KEYDOWN that gives a character; TRUE when it did.
WINUSER_EXPORT BOOL TranslateMessage(const MSG* msg);
// Default processing of every message.
WINUSER_EXPORT LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
WINUSER_EXPORT LRESULT CallWindowProc(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Message number for a name: the same number for the same name
// (case-insensitive), from 0xC000 up.
WINUSER_EXPORT UINT RegisterWindowMessage(LPCSTR name);
WINUSER_EXPORT DWORD GetMessageTime(void);
WINUSER_EXPORT DWORD GetMessagePos(void);
WINUSER_EXPORT BOOL InSendMessage(void);

// ---- timers --------------------------------------------------------------
// Starts (or restarts) timer `id` of the window: WM_TIMER every `elapse` ms
// of the tick clock. A window-less timer gets a new id. Returns the id.
WINUSER_EXPORT UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC proc);
WINUSER_EXPORT BOOL KillTimer(HWND window, UINT_PTR id);

// ---- painting ------------------------------------------------------------
struct PAINTSTRUCT {
  HDC hdc;
  BOOL fErase;
  RECT rcPaint;
  BOOL fRestore;
  BOOL fIncUpdate;
  BYTE rgbReserved[32];
};
using LPPAINTSTRUCT = PAINTSTRUCT*;

// Adds the rectangle (NULL: the whole client area) to the update region,
// children included unless the window clips them.
WINUSER_EXPORT BOOL InvalidateRect(HWND window, LPCRECT rect, BOOL erase);
WINUSER_EXPORT BOOL InvalidateRgn(HWND window, HRGN region, BOOL erase);
WINUSER_EXPORT BOOL ValidateRect(HWND window, LPCRECT rect);
WINUSER_EXPORT BOOL ValidateRgn(HWND window, HRGN region);
// Bounding box of the update region; FALSE when it is empty.
WINUSER_EXPORT BOOL GetUpdateRect(HWND window, LPRECT rect, BOOL erase);
// Copies the update region into `region`; returns its kind.
WINUSER_EXPORT int GetUpdateRgn(HWND window, HRGN region, BOOL erase);
// Sends WM_PAINT at once when the update region is not empty.
WINUSER_EXPORT BOOL UpdateWindow(HWND window);
// A device context clipped to the update region, which becomes valid;
// erases the background first (WM_ERASEBKGND) when asked to.
WINUSER_EXPORT HDC BeginPaint(HWND window, LPPAINTSTRUCT paint);
WINUSER_EXPORT BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);
// A device context on the client area (the whole screen for NULL).
WINUSER_EXPORT HDC GetDC(HWND window);
// A device context on the whole window, non-client area included.
WINUSER_EXPORT HDC GetWindowDC(HWND window);
WINUSER_EXPORT int ReleaseDC(HWND window, HDC dc);
WINUSER_EXPORT HWND WindowFromDC(HDC dc);

constexpr UINT RDW_INVALIDATE = 0x0001;
constexpr UINT RDW_INTERNALPAINT = 0x0002;
constexpr UINT RDW_ERASE = 0x0004;
constexpr UINT RDW_VALIDATE = 0x0008;
constexpr UINT RDW_NOINTERNALPAINT = 0x0010;
constexpr UINT RDW_NOERASE = 0x0020;
constexpr UINT RDW_NOCHILDREN = 0x0040;
constexpr UINT RDW_ALLCHILDREN = 0x0080;
constexpr UINT RDW_UPDATENOW = 0x0100;
constexpr UINT RDW_ERASENOW = 0x0200;
constexpr UINT RDW_FRAME = 0x0400;
constexpr UINT RDW_NOFRAME = 0x0800;
WINUSER_EXPORT BOOL RedrawWindow(HWND window, LPCRECT rect, HRGN region, UINT flags);

constexpr UINT SW_SCROLLCHILDREN = 0x0001;
constexpr UINT SW_INVALIDATE = 0x0002;
constexpr UINT SW_ERASE = 0x0004;
// Moves the client pixels by dx, dy and invalidates the uncovered part;
// with no rectangle the children move too.
WINUSER_EXPORT BOOL ScrollWindow(HWND window, int dx, int dy, LPCRECT rect, LPCRECT clip);
WINUSER_EXPORT int ScrollWindowEx(HWND window, int dx, int dy, LPCRECT rect, LPCRECT clip, HRGN update,
                                  LPRECT updateRect, UINT flags);

// ---- scroll bars ---------------------------------------------------------
constexpr int SB_HORZ = 0;
constexpr int SB_VERT = 1;
constexpr int SB_CTL = 2;
constexpr int SB_BOTH = 3;
constexpr WORD SB_LINEUP = 0;
constexpr WORD SB_LINELEFT = 0;
constexpr WORD SB_LINEDOWN = 1;
constexpr WORD SB_LINERIGHT = 1;
constexpr WORD SB_PAGEUP = 2;
constexpr WORD SB_PAGELEFT = 2;
constexpr WORD SB_PAGEDOWN = 3;
constexpr WORD SB_PAGERIGHT = 3;
constexpr WORD SB_THUMBPOSITION = 4;
constexpr WORD SB_THUMBTRACK = 5;
constexpr WORD SB_TOP = 6;
constexpr WORD SB_LEFT = 6;
constexpr WORD SB_BOTTOM = 7;
constexpr WORD SB_RIGHT = 7;
constexpr WORD SB_ENDSCROLL = 8;
constexpr UINT ESB_ENABLE_BOTH = 0x0000;
constexpr UINT ESB_DISABLE_LTUP = 0x0001;
constexpr UINT ESB_DISABLE_RTDN = 0x0002;
constexpr UINT ESB_DISABLE_BOTH = 0x0003;
constexpr UINT SIF_RANGE = 0x0001;
constexpr UINT SIF_PAGE = 0x0002;
constexpr UINT SIF_POS = 0x0004;
constexpr UINT SIF_DISABLENOSCROLL = 0x0008;
constexpr UINT SIF_TRACKPOS = 0x0010;
constexpr UINT SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;

struct SCROLLINFO {
  UINT cbSize;
  UINT fMask;
  int nMin;
  int nMax;
  UINT nPage;
  int nPos;
  int nTrackPos;
};
using LPSCROLLINFO = SCROLLINFO*;

// Sets the position, clamped to the range; returns the previous one.
WINUSER_EXPORT int SetScrollPos(HWND window, int bar, int pos, BOOL redraw);
WINUSER_EXPORT int GetScrollPos(HWND window, int bar);
// Sets the range (and clamps the position into it).
WINUSER_EXPORT BOOL SetScrollRange(HWND window, int bar, int minPos, int maxPos, BOOL redraw);
WINUSER_EXPORT BOOL GetScrollRange(HWND window, int bar, LPINT minPos, LPINT maxPos);
WINUSER_EXPORT int SetScrollInfo(HWND window, int bar, const SCROLLINFO* info, BOOL redraw);
WINUSER_EXPORT BOOL GetScrollInfo(HWND window, int bar, LPSCROLLINFO info);
// Shows or hides a window's bars, which changes its client area.
WINUSER_EXPORT BOOL ShowScrollBar(HWND window, int bar, BOOL show);
WINUSER_EXPORT BOOL EnableScrollBar(HWND window, UINT bar, UINT arrows);

// ---- focus, activation, capture ------------------------------------------
// Gives the keyboard focus (WM_KILLFOCUS, WM_SETFOCUS); returns the old one.
WINUSER_EXPORT HWND SetFocus(HWND window);
WINUSER_EXPORT HWND GetFocus(void);
// Activates a top-level window (WM_ACTIVATE); returns the previous one.
WINUSER_EXPORT HWND SetActiveWindow(HWND window);
WINUSER_EXPORT HWND GetActiveWindow(void);
WINUSER_EXPORT HWND GetForegroundWindow(void);
WINUSER_EXPORT BOOL SetForegroundWindow(HWND window);
// Sends every mouse message to `window`; returns the previous capture.
WINUSER_EXPORT HWND SetCapture(HWND window);
WINUSER_EXPORT BOOL ReleaseCapture(void);
WINUSER_EXPORT HWND GetCapture(void);

// ---- caret ---------------------------------------------------------------
// One caret per thread; width 0 takes the system border width. Hidden
// until ShowCaret.
WINUSER_EXPORT BOOL CreateCaret(HWND window, HBITMAP bitmap, int width, int height);
WINUSER_EXPORT BOOL DestroyCaret(void);
WINUSER_EXPORT BOOL ShowCaret(HWND window);
WINUSER_EXPORT BOOL HideCaret(HWND window);
WINUSER_EXPORT BOOL SetCaretPos(int x, int y);
WINUSER_EXPORT BOOL GetCaretPos(LPPOINT point);
WINUSER_EXPORT UINT GetCaretBlinkTime(void);
WINUSER_EXPORT BOOL SetCaretBlinkTime(UINT ms);

// ---- cursors and icons ---------------------------------------------------
#define MAKEINTRESOURCE(id) (reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(static_cast<WORD>(id))))
#define IS_INTRESOURCE(p) ((reinterpret_cast<uintptr_t>(p) >> 16) == 0)
#define IDC_ARROW MAKEINTRESOURCE(32512)
#define IDC_IBEAM MAKEINTRESOURCE(32513)
#define IDC_WAIT MAKEINTRESOURCE(32514)
#define IDC_CROSS MAKEINTRESOURCE(32515)
#define IDC_UPARROW MAKEINTRESOURCE(32516)
#define IDC_SIZENWSE MAKEINTRESOURCE(32642)
#define IDC_SIZENESW MAKEINTRESOURCE(32643)
#define IDC_SIZEWE MAKEINTRESOURCE(32644)
#define IDC_SIZENS MAKEINTRESOURCE(32645)
#define IDC_SIZEALL MAKEINTRESOURCE(32646)
#define IDC_NO MAKEINTRESOURCE(32648)
#define IDI_APPLICATION MAKEINTRESOURCE(32512)
#define IDI_HAND MAKEINTRESOURCE(32513)
#define IDI_QUESTION MAKEINTRESOURCE(32514)
#define IDI_EXCLAMATION MAKEINTRESOURCE(32515)
#define IDI_ASTERISK MAKEINTRESOURCE(32516)

// A system cursor for NULL module and an IDC_ id; NULL for anything else.
WINUSER_EXPORT HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name);
// Sets the cursor shape; returns the previous one.
WINUSER_EXPORT HCURSOR SetCursor(HCURSOR cursor);
WINUSER_EXPORT HCURSOR GetCursor(void);
// Shows (+1) or hides (-1) the cursor; returns the display count.
WINUSER_EXPORT int ShowCursor(BOOL show);
// Cursor position in screen coordinates.
WINUSER_EXPORT BOOL GetCursorPos(LPPOINT point);
WINUSER_EXPORT BOOL SetCursorPos(int x, int y);
// A system icon for NULL module and an IDI_ id.
WINUSER_EXPORT HICON LoadIcon(HINSTANCE instance, LPCSTR name);

// ---- keyboard ------------------------------------------------------------
constexpr int VK_LBUTTON = 0x01;
constexpr int VK_RBUTTON = 0x02;
constexpr int VK_CANCEL = 0x03;
constexpr int VK_MBUTTON = 0x04;
constexpr int VK_BACK = 0x08;
constexpr int VK_TAB = 0x09;
constexpr int VK_CLEAR = 0x0C;
constexpr int VK_RETURN = 0x0D;
constexpr int VK_SHIFT = 0x10;
constexpr int VK_CONTROL = 0x11;
constexpr int VK_MENU = 0x12;
constexpr int VK_PAUSE = 0x13;
constexpr int VK_CAPITAL = 0x14;
constexpr int VK_ESCAPE = 0x1B;
constexpr int VK_SPACE = 0x20;
constexpr int VK_PRIOR = 0x21;
constexpr int VK_NEXT = 0x22;
constexpr int VK_END = 0x23;
constexpr int VK_HOME = 0x24;
constexpr int VK_LEFT = 0x25;
constexpr int VK_UP = 0x26;
constexpr int VK_RIGHT = 0x27;
constexpr int VK_DOWN = 0x28;
constexpr int VK_SNAPSHOT = 0x2C;
constexpr int VK_INSERT = 0x2D;
constexpr int VK_DELETE = 0x2E;
constexpr int VK_HELP = 0x2F;
constexpr int VK_NUMPAD0 = 0x60;
constexpr int VK_MULTIPLY = 0x6A;
constexpr int VK_ADD = 0x6B;
constexpr int VK_SEPARATOR = 0x6C;
constexpr int VK_SUBTRACT = 0x6D;
constexpr int VK_DECIMAL = 0x6E;
constexpr int VK_DIVIDE = 0x6F;
constexpr int VK_F1 = 0x70;
constexpr int VK_F2 = 0x71;
constexpr int VK_F3 = 0x72;
constexpr int VK_F4 = 0x73;
constexpr int VK_F5 = 0x74;
constexpr int VK_F6 = 0x75;
constexpr int VK_F10 = 0x79;
constexpr int VK_F12 = 0x7B;
constexpr int VK_NUMLOCK = 0x90;
constexpr int VK_SCROLL = 0x91;
constexpr int VK_LSHIFT = 0xA0;
constexpr int VK_RSHIFT = 0xA1;
constexpr int VK_LCONTROL = 0xA2;
constexpr int VK_RCONTROL = 0xA3;
constexpr int VK_LMENU = 0xA4;
constexpr int VK_RMENU = 0xA5;

// Key state as of the messages read so far: high bit set while down, low
// bit toggled on each press.
WINUSER_EXPORT SHORT GetKeyState(int key);
// Key state now: high bit set while down.
WINUSER_EXPORT SHORT GetAsyncKeyState(int key);
WINUSER_EXPORT BOOL GetKeyboardState(LPBYTE state);
WINUSER_EXPORT BOOL SetKeyboardState(LPBYTE state);

// ---- metrics and colours -------------------------------------------------
constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr int SM_CXVSCROLL = 2;
constexpr int SM_CYHSCROLL = 3;
constexpr int SM_CYCAPTION = 4;
constexpr int SM_CXBORDER = 5;
constexpr int SM_CYBORDER = 6;
constexpr int SM_CXDLGFRAME = 7;
constexpr int SM_CYDLGFRAME = 8;
constexpr int SM_CYVTHUMB = 9;
constexpr int SM_CXHTHUMB = 10;
constexpr int SM_CXICON = 11;
constexpr int SM_CYICON = 12;
constexpr int SM_CXCURSOR = 13;
constexpr int SM_CYCURSOR = 14;
constexpr int SM_CYMENU = 15;
constexpr int SM_CXFULLSCREEN = 16;
constexpr int SM_CYFULLSCREEN = 17;
constexpr int SM_CYVSCROLL = 20;
constexpr int SM_CXHSCROLL = 21;
constexpr int SM_CXMIN = 28;
constexpr int SM_CYMIN = 29;
constexpr int SM_CXSIZE = 30;
constexpr int SM_CYSIZE = 31;
constexpr int SM_CXFRAME = 32;
constexpr int SM_CYFRAME = 33;
constexpr int SM_CXDOUBLECLK = 36;
constexpr int SM_CYDOUBLECLK = 37;
constexpr int SM_CXFIXEDFRAME = SM_CXDLGFRAME;
constexpr int SM_CYFIXEDFRAME = SM_CYDLGFRAME;
constexpr int SM_CXSIZEFRAME = SM_CXFRAME;
constexpr int SM_CYSIZEFRAME = SM_CYFRAME;
constexpr int SM_CXEDGE = 45;
constexpr int SM_CYEDGE = 46;
constexpr int SM_CXSMICON = 49;
constexpr int SM_CYSMICON = 50;
constexpr int SM_CXMAXIMIZED = 61;
constexpr int SM_CYMAXIMIZED = 62;
WINUSER_EXPORT int GetSystemMetrics(int index);

constexpr int COLOR_SCROLLBAR = 0;
constexpr int COLOR_BACKGROUND = 1;
constexpr int COLOR_ACTIVECAPTION = 2;
constexpr int COLOR_INACTIVECAPTION = 3;
constexpr int COLOR_MENU = 4;
constexpr int COLOR_WINDOW = 5;
constexpr int COLOR_WINDOWFRAME = 6;
constexpr int COLOR_MENUTEXT = 7;
constexpr int COLOR_WINDOWTEXT = 8;
constexpr int COLOR_CAPTIONTEXT = 9;
constexpr int COLOR_ACTIVEBORDER = 10;
constexpr int COLOR_INACTIVEBORDER = 11;
constexpr int COLOR_APPWORKSPACE = 12;
constexpr int COLOR_HIGHLIGHT = 13;
constexpr int COLOR_HIGHLIGHTTEXT = 14;
constexpr int COLOR_BTNFACE = 15;
constexpr int COLOR_3DFACE = 15;
constexpr int COLOR_BTNSHADOW = 16;
constexpr int COLOR_3DSHADOW = 16;
constexpr int COLOR_GRAYTEXT = 17;
constexpr int COLOR_BTNTEXT = 18;
constexpr int COLOR_INACTIVECAPTIONTEXT = 19;
constexpr int COLOR_BTNHIGHLIGHT = 20;
constexpr int COLOR_3DHILIGHT = 20;
constexpr int COLOR_3DDKSHADOW = 21;
constexpr int COLOR_3DLIGHT = 22;
constexpr int COLOR_INFOTEXT = 23;
constexpr int COLOR_INFOBK = 24;
// The colour of a display element (0x00BBGGRR).
WINUSER_EXPORT DWORD GetSysColor(int index);
// A stock brush of that colour (never deleted).
WINUSER_EXPORT HBRUSH GetSysColorBrush(int index);
WINUSER_EXPORT BOOL SetSysColors(int count, const INT* elements, const COLORREF* colours);

// ---- other ---------------------------------------------------------------
WINUSER_EXPORT UINT GetDoubleClickTime(void);
WINUSER_EXPORT BOOL SetRect(LPRECT rect, int left, int top, int right, int bottom);
WINUSER_EXPORT BOOL SetRectEmpty(LPRECT rect);
WINUSER_EXPORT BOOL CopyRect(LPRECT to, LPCRECT from);
WINUSER_EXPORT BOOL IsRectEmpty(LPCRECT rect);
WINUSER_EXPORT BOOL EqualRect(LPCRECT a, LPCRECT b);
WINUSER_EXPORT BOOL PtInRect(LPCRECT rect, POINT point);
WINUSER_EXPORT BOOL OffsetRect(LPRECT rect, int dx, int dy);
WINUSER_EXPORT BOOL InflateRect(LPRECT rect, int dx, int dy);
WINUSER_EXPORT BOOL IntersectRect(LPRECT out, LPCRECT a, LPCRECT b);
WINUSER_EXPORT BOOL UnionRect(LPRECT out, LPCRECT a, LPCRECT b);
WINUSER_EXPORT BOOL SubtractRect(LPRECT out, LPCRECT a, LPCRECT b);

}  // extern "C"

// Facilities of this layer that Windows has in another form: input injection for tests and saving a window's
// pixels.
namespace win {

// Marks a key as down or up for GetKeyState and GetAsyncKeyState.
WINUSER_EXPORT void SetKeyDownForTesting(int key, bool down);
// Releases every key.
WINUSER_EXPORT void ReleaseAllKeysForTesting();

// The calling thread's caret as tests observe it.
struct CaretState {
  HWND window;
  int x;
  int y;
  int width;
  int height;
  // Shown when the hide count is 0 (CreateCaret starts it at 1).
  int hideCount;
};
WINUSER_EXPORT CaretState GetCaretStateForTesting();

// Number of successful RegisterClass calls for the class name so far.
WINUSER_EXPORT int ClassRegistrationsForTesting(LPCSTR className);

// Dispatches every message the calling thread's queue holds now (timers due
// and paints included); returns how many it dispatched.
WINUSER_EXPORT int DispatchPendingMessages();

// Writes the window's client area (whole window when `withFrame`) as PNG;
// false when the window has nothing on screen or the file cannot be written.
WINUSER_EXPORT bool SaveWindowPng(HWND window, const char* path, bool withFrame = false);
// Colour (0x00RRGGBB) of the client pixel x, y of the window; 0xFFFFFFFF
// when outside.
WINUSER_EXPORT uint32_t WindowPixel(HWND window, int x, int y);

}  // namespace win

#include <win/menus.h>
#include <win/clipboard.h>
#include <win/mdi.h>
#include <win/controls.h>
#include <win/help.h>
