// CEditor's window part: lazy binding of the zone, layout, painting with
// EN_UPDATE, keys with their shortcuts and EN_CHANGE, focus and the mouse.
#include <codepad/editor.h>
#include <mfc/controls.h>
#include <mfc/dc.h>
#include <mfc/gdi_objects.h>
#include <mfc/window_messages.h>
#include <win/controls.h>
#include <win/gdi.h>
#include <win/user.h>

#include "editor_layout.h"

// Turns window messages into calls on a CTextZone, which does the editing and the drawing of the
// text. Setup waits for the first handler that calls InitWhenNeeded, because the constructor runs
// before there is a window. Keys and characters pass through HandleEdit, which uses the zone's
// modify flag to see whether the text changed and then notifies the parent. OnPaint reads the same
// flag together with m_HandlerDepth, so the two must be changed together.
IMPLEMENT_DYNAMIC(CEditor, CWnd)

BEGIN_MESSAGE_MAP(CEditor, CWnd)
ON_WM_ERASEBKGND()
ON_WM_PAINT()
ON_WM_KEYDOWN()
ON_WM_SYSKEYDOWN()
ON_WM_CHAR()
ON_WM_SETFOCUS()
ON_WM_KILLFOCUS()
ON_WM_LBUTTONDBLCLK()
ON_WM_LBUTTONUP()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDOWN()
ON_WM_HSCROLL()
ON_WM_VSCROLL()
ON_WM_SIZE()
ON_WM_SETCURSOR()
ON_MESSAGE(WM_SETTEXT, OnSetText)
ON_MESSAGE(WM_GETTEXT, OnGetText)
ON_MESSAGE(WM_GETTEXTLENGTH, OnGetTextLength)
ON_MESSAGE(EM_GETSEL, OnGetSel)
ON_MESSAGE(EM_SETSEL, OnSetSel)
ON_MESSAGE(EM_GETMODIFY, OnGetModify)
ON_MESSAGE(EM_SETMODIFY, OnSetModify)
ON_MESSAGE(EM_GETLINECOUNT, OnGetLineCount)
ON_MESSAGE(EM_LINEINDEX, OnLineIndex)
ON_MESSAGE(EM_LINELENGTH, OnLineLength)
ON_MESSAGE(EM_REPLACESEL, OnReplaceSel)
ON_MESSAGE(EM_GETLINE, OnGetLine)
ON_MESSAGE(EM_LIMITTEXT, OnLimitText)
ON_MESSAGE(EM_CANUNDO, OnCanUndo)
ON_MESSAGE(EM_UNDO, OnUndo)
ON_MESSAGE(EM_LINEFROMCHAR, OnLineFromChar)
ON_MESSAGE(EM_SETTABSTOPS, OnSetTabStops)
ON_MESSAGE(EM_EMPTYUNDOBUFFER, OnEmptyUndoBuffer)
ON_MESSAGE(EM_GETFIRSTVISIBLELINE, OnGetFirstVisibleLine)
ON_MESSAGE(EM_SETREADONLY, OnSetReadOnly)
ON_WM_GETDLGCODE()
ON_WM_RBUTTONDOWN()
END_MESSAGE_MAP()

namespace {

// GetKeyState gives the key's state as of the message being handled; the high bit means it is
// down.
bool Down(int key) { return (::GetKeyState(key) & 0x8000) != 0; }

}  // namespace

// A zone passed in stays the caller's; only one created here is deleted by the destructor.
CEditor::CEditor(CTextZone* zone)
    : m_OwnsZone(zone ? 0 : 1),
      m_Zone(zone ? zone : new CTextZone),
      m_Initialised(0),
      m_FontHandle(nullptr),
      m_BackColor(::GetSysColor(COLOR_WINDOW)),
      m_HandlerDepth(0) {}

CEditor::~CEditor() {
  // The zone may have been bound to another window since, so it is detached only if it still
  // points here. This has to precede the delete.
  if (m_Zone->GetWindow() == this) m_Zone->SetWindow(nullptr);
  if (m_OwnsZone) delete m_Zone;
}

WNDPROC* CEditor::GetSuperWndProcAddr() { return CWnd::GetSuperWndProcAddr(); }

void CEditor::InitWhenNeeded() {
  if (!m_Initialised) InitEditor();
}

void CEditor::InitEditor() {
  // Set first, because the scroll bar and font calls below can send messages whose handlers call
  // InitWhenNeeded again.
  m_Initialised = 1;
  m_Zone->SetWindow(this);
  // A negative width counts average characters, as PrintInsideRect reads it: -4 is four of them.
  m_Zone->SetTabWidth(-4);
  m_Zone->SetNoBlockFlag(1);
  m_BackColor = ::GetSysColor(COLOR_WINDOW);
  HWND hwnd = GetSafeHwnd();
  if (!hwnd) return;
  LONG style = ::GetWindowLong(hwnd, GWL_STYLE);
  if (style & WS_HSCROLL) {
    ::ShowScrollBar(hwnd, SB_HORZ, TRUE);
    ::EnableScrollBar(hwnd, SB_HORZ, ESB_ENABLE_BOTH);
  }
  if (style & WS_VSCROLL) {
    ::ShowScrollBar(hwnd, SB_VERT, TRUE);
    ::EnableScrollBar(hwnd, SB_VERT, ESB_ENABLE_BOTH);
  }
  HWND parent = ::GetParent(hwnd);
  // A parent that uses the system font answers null, and the zone then gets a null font.
  HFONT font = parent ? reinterpret_cast<HFONT>(::SendMessage(parent, WM_GETFONT, 0, 0)) : nullptr;
  SetFont(font ? CFont::FromHandle(font) : nullptr, FALSE);
}

void CEditor::SetFont(CFont* font, BOOL redraw) {
  // Only the handle is kept and nothing here deletes it, so the caller's font must outlive its
  // use.
  m_FontHandle = font ? static_cast<HFONT>(font->GetSafeHandle()) : nullptr;
  m_Zone->SetFont(m_FontHandle);
  HWND hwnd = GetSafeHwnd();
  if (!hwnd) return;
  RECT client{};
  ::GetClientRect(hwnd, &client);
  // A new font changes the line height, so the zone's rectangle must be cut to whole lines again.
  OnSize(SIZE_RESTORED, client.right - client.left, client.bottom - client.top);
  if (redraw) ::RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

// The arguments are ignored because LayOutZone reads the client area itself, which lets SetFont
// call this directly.
void CEditor::OnSize(UINT, int, int) { codepad::LayOutZone(GetSafeHwnd(), m_Zone); }

// Sends (EN_UPDATE) or posts (EN_CHANGE) a notification to the parent.
void CEditor::Notify(WORD code, bool send) {
  HWND hwnd = GetSafeHwnd();
  HWND parent = hwnd ? ::GetParent(hwnd) : nullptr;
  if (!parent) return;
  // The control id goes in the low word and the code in the high word: id 5 with EN_CHANGE
  // (0x0300) gives 0x03000005.
  WPARAM wParam = MAKEWPARAM(static_cast<WORD>(::GetDlgCtrlID(hwnd)), code);
  LPARAM lParam = reinterpret_cast<LPARAM>(hwnd);
  if (send)
    ::SendMessage(parent, WM_COMMAND, wParam, lParam);
  else
    ::PostMessage(parent, WM_COMMAND, wParam, lParam);
}

BOOL CEditor::OnEraseBkgnd(CDC* dc) {
  InitWhenNeeded();
  RECT client{};
  ::GetClientRect(GetSafeHwnd(), &client);
  if (dc) dc->FillSolidRect(&client, m_BackColor);
  return TRUE;
}

void CEditor::OnPaint() {
  // The depth is above zero only if painting happens inside HandleEdit, where a set flag means
  // that this very edit changed the text. It is sent, not posted, so the parent has dealt with it
  // before anything is drawn.
  if (m_HandlerDepth > 0 && m_Zone->GetModify()) Notify(EN_UPDATE, true);
  CPaintDC dc(this);
  InitWhenNeeded();
  RECT outline{};
  GetWindowRect(&outline);
  ScreenToClient(&outline);
  dc.SelectStockObject(BLACK_PEN);
  dc.SelectStockObject(HOLLOW_BRUSH);
  dc.Rectangle(&outline);
  dc.SelectStockObject(WHITE_BRUSH);
  m_Zone->HandlePaint(&dc);
}

// Clears the modify flag, runs the edit and looks at the flag again, so a set flag can only come
// from this edit. If it is still clear, the earlier value returns: in a modified text (1), moving
// the caret leaves 0 and 1 is put back. EN_CHANGE is posted, so the parent reacts after the
// handler is done.
template <typename Edit>
void CEditor::HandleEdit(Edit edit) {
  InitWhenNeeded();
  ++m_HandlerDepth;
  int wasModified = m_Zone->GetModify();
  m_Zone->SetModify(0);
  edit();
  if (m_Zone->GetModify())
    Notify(EN_CHANGE, false);
  else
    m_Zone->SetModify(wasModified);
  --m_HandlerDepth;
}

void CEditor::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  HandleEdit([&] {
    bool ctrl = Down(VK_CONTROL), shift = Down(VK_SHIFT), alt = Down(VK_MENU);
    if (key == VK_BACK && alt) {
      m_Zone->Undo();
    } else if (key == VK_ESCAPE) {
      // Posted, since closing at once could destroy this editor while HandleEdit still has to use
      // the zone.
      if (HWND parent = ::GetParent(GetSafeHwnd())) ::PostMessage(parent, WM_CLOSE, 0, 0);
    } else if (key == VK_INSERT && ctrl) {
      m_Zone->Copy();
    } else if (key == VK_INSERT && shift) {
      m_Zone->Paste();
    } else if (key == VK_DELETE && shift) {
      m_Zone->Cut();
    } else if (ctrl && key == 'C') {
      m_Zone->Copy();
    } else if (ctrl && key == 'V') {
      m_Zone->Paste();
    } else if (ctrl && key == 'X') {
      m_Zone->Cut();
    } else if (ctrl && key == 'Y') {
      m_Zone->Redo();
    } else if (ctrl && key == 'Z') {
      m_Zone->Undo();
    } else if (ctrl && key == VK_SPACE) {
      // A real Escape closes the parent above, so this is the way the zone gets to see that key.
      m_Zone->HandleKeyDown(VK_ESCAPE, repeat, flags);
    } else {
      m_Zone->HandleKeyDown(key, repeat, flags);
    }
  });
}

void CEditor::OnSysKeyDown(UINT key, UINT repeat, UINT flags) {
  // Alt+Backspace arrives as a system key.
  if (key == VK_BACK && Down(VK_MENU)) {
    // OnKeyDown tests Alt again and undoes. Other system keys go to the default procedure, which
    // keeps menus and Alt+F4 working.
    OnKeyDown(key, repeat, flags);
    return;
  }
  Default();
}

void CEditor::OnChar(UINT ch, UINT repeat, UINT flags) {
  // The character message follows the key even though OnKeyDown handled it; without this test a
  // space would be typed as well.
  if (ch == ' ' && Down(VK_CONTROL)) return;  // the completion key
  HandleEdit([&] { m_Zone->HandleChar(ch, repeat, flags); });
}

void CEditor::OnSetFocus(CWnd* previous) {
  InitWhenNeeded();
  m_Zone->HandleSetFocus(previous);
}

void CEditor::OnKillFocus(CWnd* next) { m_Zone->HandleKillFocus(next); }

void CEditor::OnLButtonDblClk(UINT flags, CPoint point) {
  POINT p{point.x, point.y};
  m_Zone->HandleLButtonDblClk(flags, &p);
}

void CEditor::OnLButtonUp(UINT flags, CPoint point) {
  POINT p{point.x, point.y};
  m_Zone->HandleLButtonUp(flags, &p);
}

void CEditor::OnMouseMove(UINT flags, CPoint point) {
  InitWhenNeeded();
  POINT p{point.x, point.y};
  m_Zone->HandleMouseMove(flags, &p);
}

void CEditor::OnLButtonDown(UINT flags, CPoint point) {
  // A click does not give a child window the focus by itself. SetFocus runs OnSetFocus before it
  // returns, so the zone has the focus when it handles the click.
  InitWhenNeeded();
  ::SetFocus(GetSafeHwnd());
  POINT p{point.x, point.y};
  m_Zone->HandleLButtonDown(flags, &p);
}

void CEditor::OnHScroll(UINT code, UINT pos, CScrollBar* bar) { m_Zone->HandleHScroll(code, pos, bar); }

void CEditor::OnVScroll(UINT code, UINT pos, CScrollBar* bar) { m_Zone->HandleVScroll(code, pos, bar); }

BOOL CEditor::OnSetCursor(CWnd* window, UINT hitTest, UINT message) {
  // Scroll bars and borders keep their default cursors.
  if (hitTest == HTCLIENT) {
    ::SetCursor(::LoadCursor(nullptr, IDC_IBEAM));
    return TRUE;
  }
  return CWnd::OnSetCursor(window, hitTest, message);
}

// In a dialog this brings Tab, Enter and Escape here instead of letting the dialog act on them.
UINT CEditor::OnGetDlgCode() { return DLGC_WANTALLKEYS; }

void CEditor::OnRButtonDown(UINT, CPoint) {}
