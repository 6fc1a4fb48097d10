// CEditorView's window part: creation, drawing, layout, input forwarded to
// the zone, the edit commands and their command-UI states.
#include <codepad/editor_view.h>
#include <mfc/common_dialogs.h>
#include <mfc/controls.h>
#include <mfc/gdi_objects.h>
#include <mfc/window_messages.h>
#include <win/clipboard.h>
#include <win/gdi.h>
#include <win/user.h>

#include "editor_find_state.h"
#include "editor_layout.h"

using namespace codepad;

// Shows a CTextZone in an MFC view: paint, size, keyboard, mouse and scroll messages go to the
// zone, and after edits its modified flag is carried over to the document. SetTextZone must come
// before the window is created, because OnCreate refuses to run without a zone and most handlers
// use m_Zone untested. Edit commands do nothing while the window is missing or disabled. The find
// text and dialog are reached through SharedFind; the view that gets the focus takes the dialog
// over, and closes it if still its owner when destroyed.
IMPLEMENT_DYNCREATE(CEditorView, CView)

BEGIN_MESSAGE_MAP(CEditorView, CView)
ON_WM_CREATE()
ON_WM_ERASEBKGND()
ON_WM_SIZE()
ON_WM_KEYDOWN()
ON_WM_CHAR()
ON_COMMAND(ID_EDIT_CUT, OnEditCut)
ON_COMMAND(ID_EDIT_COPY, OnEditCopy)
ON_COMMAND(ID_EDIT_PASTE, OnEditPaste)
ON_WM_SETFOCUS()
ON_WM_KILLFOCUS()
ON_WM_LBUTTONDBLCLK()
ON_WM_LBUTTONUP()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDOWN()
ON_WM_HSCROLL()
ON_WM_VSCROLL()
ON_WM_MOUSEACTIVATE()
ON_COMMAND(ID_EDIT_UNDO, OnEditUndo)
ON_COMMAND(ID_EDIT_REDO, OnEditRedo)
ON_UPDATE_COMMAND_UI(ID_EDIT_REDO, OnUpdateEditRedo)
ON_UPDATE_COMMAND_UI(ID_EDIT_UNDO, OnUpdateEditUndo)
ON_WM_SETCURSOR()
ON_COMMAND(ID_EDIT_FIND, OnEditFind)
ON_COMMAND(ID_EDIT_REPLACE, OnEditReplace)
ON_COMMAND(ID_EDIT_REPEAT, OnEditRepeat)
ON_UPDATE_COMMAND_UI(ID_EDIT_CUT, OnUpdateNeedSel)
ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, OnUpdateNeedSel)
ON_UPDATE_COMMAND_UI(ID_EDIT_CLEAR, OnUpdateNeedSel)
ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE, OnUpdateNeedClip)
ON_UPDATE_COMMAND_UI(ID_EDIT_SELECT_ALL, OnUpdateNeedText)
ON_UPDATE_COMMAND_UI(ID_EDIT_FIND, OnUpdateNeedText)
ON_UPDATE_COMMAND_UI(ID_EDIT_REPLACE, OnUpdateNeedTextAndWrite)
ON_UPDATE_COMMAND_UI(ID_EDIT_REPEAT, OnUpdateNeedFind)
ON_MESSAGE(WM_SETFONT, OnSetFont)
ON_MESSAGE(WM_GETFONT, OnGetFont)
ON_WM_DESTROY()
ON_MESSAGE(WM_NCCALCSIZE, OnNcCalcSize)
ON_REGISTERED_MESSAGE(kFindReplaceMessage, OnFindReplaceCmd)
END_MESSAGE_MAP()

CEditorView::CEditorView()
    : m_PrinterFont(nullptr),
      m_CreatedPrinterFont(nullptr),
      m_Zone(nullptr),
      m_Created(0),
      m_FontHandle(nullptr),
      m_BackColor(::GetSysColor(COLOR_WINDOW)) {}

CEditorView::~CEditorView() {
  // Only the font in m_CreatedPrinterFont belongs to the view; m_PrinterFont is left alone.
  if (m_CreatedPrinterFont) ::DeleteObject(m_CreatedPrinterFont);
  // The zone may have been attached to another window since, and clearing it then would cut that
  // window off.
  if (m_Zone && m_Zone->GetWindow() == this) m_Zone->SetWindow(nullptr);
}

// Just stores the pointer. The view does not delete the zone, which therefore has to stay alive as
// long as the view uses it.
void CEditorView::SetTextZone(CTextZone* zone) { m_Zone = zone; }

int CEditorView::OnCreate(LPCREATESTRUCT cs) {
  if (!m_Zone) return -1;  // a view needs its zone
  m_Zone->SetStyle(kStyleAutoIndent | kStyleSelectToEdge);
  m_Zone->SetTabWidth(-4);
  m_Zone->SetWindow(this);
  m_BackColor = ::GetSysColor(COLOR_WINDOW);
  ModifyStyle(0, WS_VSCROLL | WS_HSCROLL);
  ShowScrollBar(SB_BOTH, TRUE);
  m_Created = 1;
  // The stock font goes to the zone only. m_FontHandle stays null, so WM_GETFONT answers null
  // until a font is set, which by Windows convention means the system font.
  m_Zone->SetFont(static_cast<HFONT>(::GetStockObject(SYSTEM_FIXED_FONT)));
  return CView::OnCreate(cs);
}

void CEditorView::OnDraw(CDC* dc) { m_Zone->HandlePaint(dc); }

BOOL CEditorView::OnEraseBkgnd(CDC* dc) {
  RECT client{};
  GetClientRect(&client);
  if (dc) dc->FillSolidRect(&client, m_BackColor);
  // TRUE tells Windows that the background is done, so it does not erase it again with the class
  // brush.
  return TRUE;
}

void CEditorView::OnSize(UINT, int, int) { LayOutZone(GetSafeHwnd(), m_Zone); }

void CEditorView::SetFont(CFont* font, BOOL redraw) {
  // The handle is borrowed: the view neither copies nor deletes it, so the caller must keep the
  // font alive while it is in use.
  m_FontHandle = font ? static_cast<HFONT>(font->GetSafeHandle()) : nullptr;
  m_Zone->SetFont(m_FontHandle);
  // Layout follows the font change so that it works with the new font; SetFont may also be called
  // before there is a window, hence the handle test before redrawing.
  LayOutZone(GetSafeHwnd(), m_Zone);
  if (redraw && GetSafeHwnd()) RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

LRESULT CEditorView::OnSetFont(WPARAM wParam, LPARAM) {
  m_FontHandle = reinterpret_cast<HFONT>(wParam);
  m_Zone->SetFont(m_FontHandle);
  LayOutZone(GetSafeHwnd(), m_Zone);
  RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  return 0;
}

LRESULT CEditorView::OnGetFont(WPARAM, LPARAM) { return reinterpret_cast<LRESULT>(m_FontHandle); }

void CEditorView::NoteModified() {
  // Only ever sets the document's flag. Undoing back to the saved text does not clear it here.
  if (m_Zone->GetModify() && GetDocument()) GetDocument()->SetModifiedFlag(TRUE);
}

bool CEditorView::Enabled() { return GetSafeHwnd() && IsWindowEnabled(); }

void CEditorView::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  m_Zone->HandleKeyDown(key, repeat, flags);
  NoteModified();
  // The zone has already had the key; only Ctrl+F3 goes on, to search for the selected text. The
  // high bit of GetKeyState means the key is down.
  if (key != VK_F3 || !(::GetKeyState(VK_CONTROL) & 0x8000)) return;
  int32_t length = m_Zone->GetSelectedTextLength(0);
  // Takes a stream selection of at most 1022 characters; no selection, a block selection (mode 2)
  // or a longer one beeps.
  if (m_Zone->TestSelection() && m_Zone->GetSelectionMode() != 2 && length < 1023) {
    CString selected;
    // The buffer has one extra place for the zero, and ReleaseBuffer must follow before the string
    // is used, since it takes the new length from that zero.
    m_Zone->GetSelectedText(selected.GetBuffer(length + 1), length + 1, 0);
    selected.ReleaseBuffer();
    SharedFind().find = selected;
    OnEditRepeat();
  } else {
    ::MessageBeep(0);
  }
}

void CEditorView::OnChar(UINT ch, UINT repeat, UINT flags) {
  m_Zone->HandleChar(ch, repeat, flags);
  NoteModified();
}

// Runs a command on the zone and marks the document modified when it changed the text.
template <typename Edit>
static void MarkingChanges(CTextZone* zone, CDocument* document, Edit edit) {
  // The flag is cleared so that the edit itself reports a change, then merged with the old value.
  // If the text was already modified and Undo finds nothing to do, changed is 0, the flag returns
  // to 1 and the document is not touched.
  int wasModified = zone->GetModify();
  zone->SetModify(0);
  edit();
  int changed = zone->GetModify();
  zone->SetModify(wasModified || changed);
  if (changed && document) document->SetModifiedFlag(TRUE);
}

void CEditorView::OnEditCut() {
  if (Enabled()) MarkingChanges(m_Zone, GetDocument(), [&] { m_Zone->Cut(); });
}

void CEditorView::OnEditCopy() {
  if (Enabled()) m_Zone->Copy();
}

void CEditorView::OnEditPaste() {
  if (!Enabled()) return;
  m_Zone->Paste();
  NoteModified();
}

void CEditorView::OnEditUndo() {
  if (Enabled()) MarkingChanges(m_Zone, GetDocument(), [&] { m_Zone->Undo(); });
}

void CEditorView::OnEditRedo() {
  if (Enabled()) MarkingChanges(m_Zone, GetDocument(), [&] { m_Zone->Redo(); });
}

void CEditorView::OnEditClear() {
  if (!Enabled()) return;
  m_Zone->SetText("");
  // Must come after SetText, which ends by clearing the flag. SetText also drops the undo list, so
  // this command cannot be undone.
  m_Zone->SetModify(1);
  if (GetDocument()) GetDocument()->SetModifiedFlag(TRUE);
}

void CEditorView::OnUpdateEditRedo(CCmdUI* ui) { ui->Enable(m_Zone->GetRedoType() != 0 && Enabled()); }

void CEditorView::OnUpdateEditUndo(CCmdUI* ui) { ui->Enable(m_Zone->GetUndoType() != 0 && Enabled()); }

void CEditorView::OnUpdateNeedSel(CCmdUI* ui) { ui->Enable(m_Zone->TestSelection() && Enabled()); }

void CEditorView::OnUpdateNeedClip(CCmdUI* ui) {
  // Testing CF_TEXT is enough for Unicode text too, since Windows converts between its text
  // formats on request.
  ui->Enable(::IsClipboardFormatAvailable(CF_TEXT) && Enabled());
}

void CEditorView::OnUpdateNeedText(CCmdUI* ui) { ui->Enable(!m_Zone->IsEmpty() && Enabled()); }

void CEditorView::OnUpdateNeedTextAndWrite(CCmdUI* ui) {
  ui->Enable(!m_Zone->GetReadOnly() && !m_Zone->IsEmpty() && Enabled());
}

void CEditorView::OnUpdateNeedFind(CCmdUI* ui) { ui->Enable(!SharedFind().find.IsEmpty() && Enabled()); }

void CEditorView::OnSetFocus(CWnd* previous) {
  m_Zone->HandleSetFocus(previous);
  // The dialog reports to the window in hwndOwner, so this makes its searches go to the view that
  // was focused last.
  if (CFindReplaceDialog* dialog = SharedFind().dialog) dialog->m_fr.hwndOwner = GetSafeHwnd();
}

void CEditorView::OnKillFocus(CWnd* next) { m_Zone->HandleKillFocus(next); }

void CEditorView::OnLButtonDblClk(UINT flags, CPoint point) {
  POINT p{point.x, point.y};
  m_Zone->HandleLButtonDblClk(flags, &p);
}

void CEditorView::OnLButtonUp(UINT flags, CPoint point) {
  POINT p{point.x, point.y};
  m_Zone->HandleLButtonUp(flags, &p);
}

void CEditorView::OnMouseMove(UINT flags, CPoint point) {
  POINT p{point.x, point.y};
  m_Zone->HandleMouseMove(flags, &p);
}

void CEditorView::OnLButtonDown(UINT flags, CPoint point) {
  // The focus is taken before the zone sees the click, so any focus handling is finished by the
  // time the selection starts.
  SetFocus();
  POINT p{point.x, point.y};
  m_Zone->HandleLButtonDown(flags, &p);
}

void CEditorView::OnHScroll(UINT code, UINT pos, CScrollBar* bar) { m_Zone->HandleHScroll(code, pos, bar); }

void CEditorView::OnVScroll(UINT code, UINT pos, CScrollBar* bar) { m_Zone->HandleVScroll(code, pos, bar); }

int CEditorView::OnMouseActivate(CWnd* desktop, UINT hitTest, UINT message) {
  int result = CView::OnMouseActivate(desktop, hitTest, message);
  SetFocus();
  // Activation is reported before the button press itself, so the zone has this mark before the
  // scroll message arrives.
  if (hitTest == HTHSCROLL || hitTest == HTVSCROLL) m_Zone->m_FlushBeforeScroll = 1;
  return result;
}

BOOL CEditorView::OnSetCursor(CWnd* window, UINT hitTest, UINT message) {
  if (hitTest == HTCLIENT) {
    ::SetCursor(::LoadCursor(nullptr, IDC_IBEAM));
    // TRUE stops further handling, which would otherwise put back the class cursor. Borders and
    // scroll bars go to the base class.
    return TRUE;
  }
  return CView::OnSetCursor(window, hitTest, message);
}

void CEditorView::OnDestroy() {
  FindState& state = SharedFind();
  // A dialog that another view has taken over stays open.
  if (state.dialog && state.dialog->m_fr.hwndOwner == GetSafeHwnd()) {
    CFindReplaceDialog* dialog = state.dialog;
    // Cleared before WM_CLOSE is sent, so code that runs during the closing no longer finds the
    // dialog.
    state.dialog = nullptr;
    dialog->SendMessage(WM_CLOSE);
  }
  CView::OnDestroy();
}

LRESULT CEditorView::OnNcCalcSize(WPARAM calcValidRects, LPARAM params) {
  // The default handling has to run first, because it computes the new client rectangle that is
  // then adjusted.
  Default();
  // Without calcValidRects, params points to a single RECT and not to an NCCALCSIZE_PARAMS, so
  // there are no old rectangles to work with.
  if (!calcValidRects) return 0;
  // This message is sent before WM_CREATE, so it can arrive before OnCreate has checked for a
  // zone; hence the null tests.
  return KeepVisibleTextOnResize(params, m_Zone ? m_Zone->GetFont() : nullptr, m_Zone != nullptr);
}
