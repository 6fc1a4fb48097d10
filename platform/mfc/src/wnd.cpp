// CWnd: handle maps, creation through the creation hook, subclassing, and
// message dispatch through the message maps.
#include <mfc/exceptions.h>
#include <mfc/module_state.h>
#include <mfc/wnd.h>
#include <win/controls.h>
#include <win/hooks.h>
#include <win/kernel.h>

#include <cstdio>
#include <memory>
#include <unordered_map>

#include "creation.h"
#include "temp_maps.h"

// Connects window handles to C++ objects and routes each window message to a handler. Creation
// goes through a hook that attaches the waiting object and installs AfxWndProc; subclassing does
// the same for an existing window. From then on AfxWndProc finds the object, AfxCallWndProc
// records the message and stops exceptions, and WindowProc tries the message map before the
// previous or default procedure. Handle maps, both caches and the current message are per thread,
// so a window must be used on the thread that attached it. WM_NCDESTROY ends the link.
IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

namespace {

constexpr UINT kCtlColor = 0x0019;        // the map's one entry for WM_CTLCOLOR*
constexpr UINT kButtonGetCheck = 0x00F0;  // BM_GETCHECK
constexpr UINT kButtonSetCheck = 0x00F1;  // BM_SETCHECK
// Serves twice: as the lowest number of a registered message, and as the nMessage that marks a map
// entry whose real number is read through pnRegistered.
constexpr UINT kRegisteredMessage = 0xC000;

void ForgetWindow(CWnd& wnd) { wnd.m_hWnd = nullptr; }

struct ThreadState {
  mfc_detail::HandleMaps<HWND, CWnd, &ForgetWindow> maps;
  CWnd* creating = nullptr;  // the object of the window CreateEx is making
  HHOOK creationHook = nullptr;
};

// The hot per-thread data of dispatch are plain values with the
// initial-exec model: one load from the thread pointer each, no call.
#define MFC_FAST_TLS __attribute__((tls_model("initial-exec")))

// The message being handled.
thread_local MSG t_current MFC_FAST_TLS = {};

// Direct-mapped cache in front of the permanent map: windows get many
// messages in a row, and a hash look-up per message costs more than the
// rest of the dispatch.
struct WindowSlot {
  HWND hWnd;
  CWnd* wnd;
};
thread_local WindowSlot t_window_cache[256] MFC_FAST_TLS = {};

// Folds the second byte of the handle into the lowest one: 0x1234 gives 0x34 ^ 0x12 = 0x26, slot
// 38. Two handles may share a slot, so the reader must compare hWnd before it uses wnd.
WindowSlot& WindowCacheSlot(HWND hWnd) {
  const uintptr_t h = reinterpret_cast<uintptr_t>(hWnd);
  return t_window_cache[(h ^ (h >> 8)) & 255];
}

// Built on a thread's first call. The data used for every message stay outside it, to spare
// dispatch this call.
ThreadState& State() {
  thread_local ThreadState state;
  return state;
}

// Direct-mapped cache of message-map look-ups: (map, message) -> entry.
struct CacheSlot {
  const AFX_MSGMAP* map;
  UINT message;
  const AFX_MSGMAP_ENTRY* entry;
};
thread_local CacheSlot t_cache[512] MFC_FAST_TLS = {};

// Walks from the most derived map to its bases, so the first match overrides those below it.
// Misses are cached too, as a null entry. Nothing ever invalidates a slot, so a map and its
// entries must stay unchanged once they have been searched.
const AFX_MSGMAP_ENTRY* FindEntry(const AFX_MSGMAP* map, UINT message) {
  CacheSlot& slot = t_cache[(message ^ (reinterpret_cast<uintptr_t>(map) >> 4)) & 511];
  if (slot.map == map && slot.message == message) return slot.entry;
  const AFX_MSGMAP_ENTRY* found = nullptr;
  for (const AFX_MSGMAP* m = map; m && !found; m = m->pfnGetBaseMap ? m->pfnGetBaseMap() : nullptr) {
    for (const AFX_MSGMAP_ENTRY* e = m->lpEntries; e->pfn; ++e) {
      // Entries with a notification code, an id or a registered number belong to other look-ups
      // and must not match a plain message.
      if (e->nMessage == message && e->nCode == 0 && e->nID == 0 && !e->pnRegistered) {
        found = e;
        break;
      }
    }
  }
  slot = CacheSlot{map, message, found};
  return found;
}

// Registered messages are looked up each time: their numbers are only
// known at run time.
const AFX_MSGMAP_ENTRY* FindRegistered(const AFX_MSGMAP* map, UINT message) {
  for (const AFX_MSGMAP* m = map; m; m = m->pfnGetBaseMap ? m->pfnGetBaseMap() : nullptr)
    for (const AFX_MSGMAP_ENTRY* e = m->lpEntries; e->pfn; ++e)
      if (e->nMessage == kRegisteredMessage && e->pnRegistered && *e->pnRegistered == message) return e;
  return nullptr;
}

// Runs inside CreateWindowEx before the window gets its first message, so the object already sees
// WM_NCCREATE and WM_CREATE.
LRESULT CreationHook(int code, WPARAM wParam, LPARAM lParam) {
  ThreadState& state = State();
  if (code == HCBT_CREATEWND && state.creating) {
    CWnd* wnd = state.creating;
    // Cleared before anything else happens, so that windows created while this one is being made,
    // such as its children, do not claim the same object.
    state.creating = nullptr;
    const HWND hWnd = reinterpret_cast<HWND>(wParam);
    wnd->Attach(hWnd);
    const WNDPROC old = reinterpret_cast<WNDPROC>(
        SetWindowLongPtr(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
    // AfxWndProc is never stored as the previous procedure: DefWindowProc would then call back
    // into it without end.
    if (old != &AfxWndProc) *wnd->GetSuperWndProcAddr() = old;
  }
  return CallNextHookEx(state.creationHook, code, wParam, lParam);
}

void ReportStrayException(const char* what) {
  std::fprintf(stderr, "winmfc: a window procedure ended with an exception: %s\n", what);
}

}  // namespace

namespace mfc_detail {

// Installs the hook once per thread and leaves it in place; outside a scope it finds no waiting
// object and only passes the call on.
CreatingScope::CreatingScope(CWnd* wnd) {
  ThreadState& state = State();
  if (!state.creationHook) state.creationHook = SetWindowsHookEx(WH_CBT, &CreationHook, nullptr, 0);
  state.creating = wnd;
}

// Needed when creation fails before the hook ran: the next window made on this thread would
// otherwise be attached to this object.
CreatingScope::~CreatingScope() { State().creating = nullptr; }

}  // namespace mfc_detail

CWnd::CWnd() : m_hWnd(nullptr), m_pfnSuper(nullptr) {}

// Only the permanent object owns its window. A temporary one from FromHandle also has m_hWnd set,
// but fails this test and leaves the window alone.
CWnd::~CWnd() {
  if (m_hWnd && FromHandlePermanent(m_hWnd) == this) {
    // The object goes first: the window must not call it any more.
    const HWND hWnd = m_hWnd;
    // Without a previous procedure AfxWndProc stays installed; once Detach has run it finds no
    // object and falls back to the system default.
    if (m_pfnSuper) SetWindowLongPtr(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    Detach();
    ::DestroyWindow(hWnd);
  }
}

CWnd* CWnd::FromHandle(HWND hWnd) {
  return State().maps.FromHandle(hWnd, [hWnd] {
    auto wnd = std::make_unique<CWnd>();
    wnd->m_hWnd = hWnd;
    return wnd;
  });
}

// Returns null for a window without an attached object, and caches that answer as well. Attach and
// Detach must therefore update the slot, or a stale answer would misroute messages.
CWnd* CWnd::FromHandlePermanent(HWND hWnd) {
  if (!hWnd) return nullptr;
  WindowSlot& slot = WindowCacheSlot(hWnd);
  if (slot.hWnd == hWnd) return slot.wnd;
  CWnd* wnd = State().maps.Permanent(hWnd);
  slot = WindowSlot{hWnd, wnd};
  return wnd;
}

// Fails if the object already has a window or the map refuses the handle; nothing is changed in
// either case.
BOOL CWnd::Attach(HWND hWnd) {
  if (m_hWnd || !State().maps.Attach(hWnd, this)) return FALSE;
  WindowCacheSlot(hWnd) = WindowSlot{hWnd, this};
  m_hWnd = hWnd;
  return TRUE;
}

HWND CWnd::Detach() {
  const HWND hWnd = m_hWnd;
  if (hWnd) {
    State().maps.Detach(hWnd, this);
    // The slot may hold another window by now; clearing it then costs that window just one map
    // look-up.
    WindowCacheSlot(hWnd) = WindowSlot{nullptr, nullptr};
  }
  m_hWnd = nullptr;
  return hWnd;
}

void AfxDeleteTempMaps() {
  State().maps.DeleteTemporaries();
  mfc_detail::DeleteDcTempMap();
  mfc_detail::DeleteGdiTempMap();
  mfc_detail::DeleteMenuTempMap();
}

// Forces WS_CHILD and turns the rectangle's edges into a size: left 10 and right 110 give a width
// of 100. For a child window the menu argument carries the control id.
BOOL CWnd::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                  CWnd* pParentWnd, UINT nID, CCreateContext* pContext) {
  return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect.left, rect.top,
                  rect.right - rect.left, rect.bottom - rect.top, pParentWnd ? pParentWnd->m_hWnd : nullptr,
                  reinterpret_cast<HMENU>(static_cast<uintptr_t>(nID)), pContext);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, int x, int y,
                    int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam) {
  if (m_hWnd) return FALSE;
  // The fields follow the structure's own order, the reverse of CreateWindowEx: height comes
  // before width and y before x.
  CREATESTRUCT cs{lpParam, AfxGetInstanceHandle(),     nIDorHMenu,     hWndParent,    nHeight,  nWidth, y,
                  x,       static_cast<LONG>(dwStyle), lpszWindowName, lpszClassName, dwExStyle};
  // PreCreateWindow may alter any field, which is why the call below reads everything from cs. On
  // refusal PostNcDestroy still runs, so an object that deletes itself there is released; callers
  // must not touch such an object afterwards.
  if (!PreCreateWindow(cs)) {
    PostNcDestroy();
    return FALSE;
  }
  HWND hWnd;
  {
    mfc_detail::CreatingScope creating(this);
    hWnd = CreateWindowEx(cs.dwExStyle, cs.lpszClass, cs.lpszName, static_cast<DWORD>(cs.style), cs.x, cs.y,
                          cs.cx, cs.cy, cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
  }
  if (!hWnd) {
    // A window refused during creation has already been destroyed; make
    // sure the object no longer stands for it.
    Detach();
    return FALSE;
  }
  // True only if the hook attached this object to the window that was returned.
  return m_hWnd == hWnd;
}

BOOL CWnd::DestroyWindow() {
  if (!m_hWnd) return FALSE;
  const HWND hWnd = m_hWnd;
  // Asked beforehand because the object may delete itself in PostNcDestroy during the call. For a
  // permanent object the test after the call then stops before it reads m_hWnd.
  const bool permanent = FromHandlePermanent(hWnd) == this;
  const BOOL ok = ::DestroyWindow(hWnd);
  // A window whose object did not see WM_NCDESTROY is let go here.
  if (!permanent && m_hWnd == hWnd) Detach();
  return ok;
}

// The last step of OnNcDestroy, after the handle is gone, so an override may delete the object
// here.
void CWnd::PostNcDestroy() {}

BOOL CWnd::PreCreateWindow(CREATESTRUCT&) { return TRUE; }

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

// Attaches before it swaps the procedure, so AfxWndProc finds the object from the first message
// on.
BOOL CWnd::SubclassWindow(HWND hWnd) {
  if (!Attach(hWnd)) return FALSE;
  const WNDPROC old = reinterpret_cast<WNDPROC>(
      SetWindowLongPtr(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
  if (old != &AfxWndProc) *GetSuperWndProcAddr() = old;
  return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent) {
  const HWND item = pParent ? ::GetDlgItem(pParent->m_hWnd, static_cast<int>(nID)) : nullptr;
  return item ? SubclassWindow(item) : FALSE;
}

// Gives the window its former procedure back and releases it alive; the caller receives the
// handle.
HWND CWnd::UnsubclassWindow() {
  if (!m_hWnd) return nullptr;
  WNDPROC* super = GetSuperWndProcAddr();
  if (*super) SetWindowLongPtr(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(*super));
  *super = nullptr;
  return Detach();
}

WNDPROC* CWnd::GetSuperWndProcAddr() { return &m_pfnSuper; }

// The entry with a null pfn ends the table, and the base function links to the next map for the
// look-ups to search.
const AFX_MSGMAP* CWnd::GetThisMessageMap() {
  static const AFX_MSGMAP_ENTRY entries[] = {
      {WM_NCDESTROY, 0, 0, 0, &mfc_detail::VoidThunk<&CWnd::OnNcDestroy>, nullptr},
      {WM_DRAWITEM, 0, 0, 0, &mfc_detail::DrawItemThunk<&CWnd::OnDrawItem>, nullptr},
      {0, 0, 0, 0, nullptr, nullptr}};
  static const AFX_MSGMAP map = {&CCmdTarget::GetThisMessageMap, &entries[0]};
  return &map;
}

const AFX_MSGMAP* CWnd::GetMessageMap() const { return GetThisMessageMap(); }

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
  return result;
}

// Returns FALSE if no handler was found, which makes WindowProc use the default. WM_COMMAND goes
// to OnCommand instead of the map. A handler that sets no result yields 0.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message == WM_COMMAND) {
    if (!OnCommand(wParam, lParam)) return FALSE;
    if (pResult) *pResult = 0;
    return TRUE;
  }
  UINT lookup = message;
  UINT kind = 0;
  // The colour messages share one map entry; kind tells them apart, from 0 for a message box to 6
  // for a static control.
  if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
    lookup = kCtlColor;
    kind = message - WM_CTLCOLORMSGBOX;
  }
  const AFX_MSGMAP* map = GetMessageMap();
  const AFX_MSGMAP_ENTRY* entry = message >= kRegisteredMessage && message <= 0xFFFF
                                      ? FindRegistered(map, message)
                                      : FindEntry(map, lookup);
  if (!entry) return FALSE;
  mfc_detail::MessageCall call{message, wParam, lParam, kind, nullptr, 0};
  entry->pfn(this, call);
  if (pResult) *pResult = call.result;
  return TRUE;
}

// Uses the procedure the window had before subclassing, so a standard control keeps its built-in
// behaviour.
LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  WNDPROC super = *GetSuperWndProcAddr();
  if (super) return CallWindowProc(super, m_hWnd, message, wParam, lParam);
  return ::DefWindowProc(m_hWnd, message, wParam, lParam);
}

// Repeats the message as it arrived, whatever the handler did with its own arguments. It has
// meaning only while a message is being handled.
LRESULT CWnd::Default() {
  const MSG& m = t_current;
  return DefWindowProc(m.message, m.wParam, m.lParam);
}

// Points at the thread's live record, which a nested message overwrites until it returns; copy it
// to keep the values.
const MSG* CWnd::GetCurrentMessage() { return &t_current; }

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT nID = LOWORD(wParam);
  const int nCode = HIWORD(wParam);
  const HWND control = reinterpret_cast<HWND>(lParam);
  if (control) {
    // A control may handle its own notification first.
    if (CWnd* child = FromHandlePermanent(control))
      if (child->OnChildNotify(WM_COMMAND, wParam, lParam, nullptr)) return TRUE;
    return OnCmdMsg(nID, nCode, nullptr, nullptr);
  }
  // Menus and accelerators send no control handle and differ only in the high word, 0 or 1. Both
  // become CN_COMMAND, so one handler serves both.
  return OnCmdMsg(nID, CN_COMMAND, nullptr, nullptr);
}

BOOL CWnd::OnChildNotify(UINT, WPARAM, LPARAM, LRESULT*) { return FALSE; }

// Offers the message being handled to the child's own object. Temporary objects are not
// considered, as they have no overrides.
BOOL CWnd::ReflectLastMsg(HWND hWndChild, LRESULT* pResult) {
  CWnd* child = FromHandlePermanent(hWndChild);
  if (!child) return FALSE;
  const MSG& m = t_current;
  return child->OnChildNotify(m.message, m.wParam, m.lParam, pResult);
}

// The default runs first, while handle and previous procedure are still in place. PostNcDestroy
// must stay last, since the object may not exist after it.
void CWnd::OnNcDestroy() {
  Default();
  const HWND hWnd = m_hWnd;
  WNDPROC* super = GetSuperWndProcAddr();
  if (*super && IsWindow(hWnd)) SetWindowLongPtr(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(*super));
  Detach();
  PostNcDestroy();
}

void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT lpDrawItemStruct) {
  // An owner-drawn control draws itself when its object can.
  if (!lpDrawItemStruct || !ReflectLastMsg(lpDrawItemStruct->hwndItem)) Default();
}

// Removes before it adds, so a bit in both masks ends up set: style 6, remove 2, add 1 gives 5.
// FALSE means nothing changed. Nonzero nFlags also trigger a SetWindowPos that keeps place, size
// and order.
BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT nFlags) {
  const DWORD style = GetStyle();
  const DWORD changed = (style & ~remove) | add;
  if (changed == style) return FALSE;
  ::SetWindowLong(m_hWnd, GWL_STYLE, static_cast<LONG>(changed));
  if (nFlags)
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                   SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
  return TRUE;
}

// Treats the rectangle as two points, relying on left and top, and right and bottom, lying next to
// each other in RECT.
void CWnd::ClientToScreen(LPRECT r) const {
  ClientToScreen(reinterpret_cast<LPPOINT>(&r->left));
  ClientToScreen(reinterpret_cast<LPPOINT>(&r->right));
}

void CWnd::ScreenToClient(LPRECT r) const {
  ScreenToClient(reinterpret_cast<LPPOINT>(&r->left));
  ScreenToClient(reinterpret_cast<LPPOINT>(&r->right));
}

// Centres on the given window, else on the parent of a child or the owner of a top-level window,
// else on the screen.
void CWnd::CenterWindow(CWnd* pAlternateOwner) {
  HWND center = pAlternateOwner ? pAlternateOwner->m_hWnd : nullptr;
  if (!center) center = (GetStyle() & WS_CHILD) ? ::GetParent(m_hWnd) : ::GetWindow(m_hWnd, GW_OWNER);
  RECT area{};
  if (center) {
    ::GetWindowRect(center, &area);
  } else {
    area = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  }
  RECT mine{};
  GetWindowRect(&mine);
  const int w = mine.right - mine.left, h = mine.bottom - mine.top;
  // Half the spare room goes on each side: a 200 wide window in an area from 0 to 800 starts at
  // 300. A window larger than the area sticks out equally on both sides.
  POINT at{area.left + (area.right - area.left - w) / 2, area.top + (area.bottom - area.top - h) / 2};
  // A child is positioned in its parent's client coordinates, while the sum above is in screen
  // coordinates.
  if (GetStyle() & WS_CHILD) ::ScreenToClient(::GetParent(m_hWnd), &at);
  ::SetWindowPos(m_hWnd, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CWnd::GetWindowText(CString& text) const {
  // The length excludes the terminator, hence n + 1 for the copy; ReleaseBuffer then sets the
  // string's length from the text received.
  const int n = GetWindowTextLength();
  ::GetWindowText(m_hWnd, text.GetBuffer(n), n + 1);
  text.ReleaseBuffer();
}

int CWnd::GetDlgItemText(int nID, CString& text) const {
  const HWND item = ::GetDlgItem(m_hWnd, nID);
  if (!item) {
    text.Empty();
    return 0;
  }
  const int n = ::GetWindowTextLength(item);
  ::GetWindowText(item, text.GetBuffer(n), n + 1);
  text.ReleaseBuffer();
  return text.GetLength();
}

void CWnd::CheckDlgButton(int nID, UINT nCheck) {
  ::SendDlgItemMessage(m_hWnd, nID, kButtonSetCheck, nCheck, 0);
}

// Both ends are included, so the group's ids must be consecutive. An nIDCheck outside the range
// clears the whole group.
void CWnd::CheckRadioButton(int nIDFirst, int nIDLast, int nIDCheck) {
  for (int id = nIDFirst; id <= nIDLast; ++id)
    ::SendDlgItemMessage(m_hWnd, id, kButtonSetCheck, id == nIDCheck ? 1 : 0, 0);
}

UINT CWnd::IsDlgButtonChecked(int nID) const {
  return static_cast<UINT>(::SendDlgItemMessage(m_hWnd, nID, kButtonGetCheck, 0, 0));
}

int CWnd::MessageBox(LPCSTR text, LPCSTR caption, UINT type) {
  return ::MessageBox(m_hWnd, text, caption ? caption : AfxGetAppName(), type);
}

// Messages nest when a handler sends another one, so the outer message is saved here and restored
// on the way out. After WindowProc returns pWnd may be deleted and is not used again.
LRESULT AfxCallWndProc(CWnd* pWnd, HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  const MSG saved = t_current;
  t_current = MSG{hWnd, message, wParam, lParam, 0, {0, 0}};
  LRESULT result = 0;
  try {
    result = pWnd->WindowProc(message, wParam, lParam);
  } catch (CException* e) {
    char text[256] = "";
    e->GetErrorMessage(text, sizeof text);
    ReportStrayException(text[0] ? text : e->GetRuntimeClass()->m_lpszClassName);
    e->Delete();
    result = message == WM_CREATE ? -1 : 0;
  } catch (const std::exception& e) {
    ReportStrayException(e.what());
    result = message == WM_CREATE ? -1 : 0;
  } catch (...) {
    ReportStrayException("unknown");
    result = message == WM_CREATE ? -1 : 0;
  }
  t_current = saved;
  return result;
}

// Messages for a window with no object on this thread, such as one just detached, get default
// handling.
LRESULT AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  CWnd* wnd = CWnd::FromHandlePermanent(hWnd);
  if (!wnd) return ::DefWindowProc(hWnd, message, wParam, lParam);
  return AfxCallWndProc(wnd, hWnd, message, wParam, lParam);
}
