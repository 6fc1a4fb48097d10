// The "Edit" control: single-line and multi-line text with a caret and a
// selection, typing, keys and mouse, read-only and password styles, an
// optional text limit, one level of undo and the EM_ messages.
#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>

#include "control_support.h"
#include "edit_clipboard.h"
#include "edit_text.h"

namespace winuser {
namespace {

// Handles window messages by looking up the Edit state of the window in EditProc, offering the
// message to the shared control code and passing the rest to EditMessage. Keys and mouse points
// become byte offsets there, while typing, deletion and paste meet in ReplaceSelection, which
// edits the text model, scrolls, repaints and notifies the parent. Drawing, hit testing and caret
// placement share anchor, caret, firstLine and xOffset, so a change to these calls for a repaint
// and a new caret position. The state is created in WM_NCCREATE and destroyed in WM_NCDESTROY.
constexpr int kMarginX = 2;
constexpr int kMarginY = 1;
constexpr size_t kNoLimit = SIZE_MAX;
// EM_GETLIMITTEXT answers with this instead of kNoLimit, which would turn into -1 as a signed
// LRESULT.
constexpr LRESULT kUnlimitedAnswer = 0x7FFFFFFE;
constexpr int kDefaultTabDialogUnits = 32;

// Both anchor and caret are byte offsets into text and may stand in either order, so code that
// needs a range uses selStart and selEnd. With anchor 7 and caret 3 the selection is bytes 3 to 6;
// equal ends mean no selection.
struct Edit {
  explicit Edit(bool multi) : text(multi), multiLine(multi) {}
  EditText text;
  bool multiLine;
  size_t anchor = 0;  // the fixed end of the selection
  size_t caret = 0;   // the moving end, where the caret is
  size_t limit = kNoLimit;
  bool modified = false;
  char passwordChar = 0;
  // Index of the line drawn at the top. It stays 0 in a single-line edit, because vertical
  // scrolling is limited to multi-line ones.
  size_t firstLine = 0;
  int xOffset = 0;  // pixels scrolled to the left
  // Set from a button press until the release or the loss of the capture; mouse moves extend the
  // selection only while it is true.
  bool tracking = false;
  int lineHeight = 16;
  std::vector<INT> tabStops;  // pixels; empty for the default stops
  size_t selStart() const { return std::min(anchor, caret); }
  size_t selEnd() const { return std::max(anchor, caret); }
};

Edit* EditOf(HWND edit) { return StateOf<Edit>(edit); }
DWORD StyleOf(HWND edit) { return static_cast<DWORD>(GetWindowLong(edit, GWL_STYLE)); }
bool ReadOnly(HWND edit) { return (StyleOf(edit) & ES_READONLY) != 0; }

// A device context on the edit with its font selected; released with it.
class EditDC {
 public:
  // The members are initialised in declaration order, so dc_ is ready when the body selects the
  // font. The previous font is kept because it has to be selected again before the DC is released.
  explicit EditDC(HWND edit) : edit_(edit), dc_(GetDC(edit)) { old_ = SelectObject(dc_, ControlFont(edit)); }
  ~EditDC() {
    SelectObject(dc_, old_);
    ReleaseDC(edit_, dc_);
  }
  HDC get() const { return dc_; }

 private:
  HWND edit_;
  HDC dc_;
  HGDIOBJ old_;
};

RECT FormatRect(HWND edit) {
  RECT r;
  GetClientRect(edit, &r);
  // Negative amounts shrink the rectangle on all four sides: a client area of 100 by 20 leaves 96
  // by 18 for text.
  InflateRect(&r, -kMarginX, -kMarginY);
  return r;
}

size_t VisibleLines(HWND edit, const Edit& e) {
  const RECT r = FormatRect(edit);
  // Counts whole lines only: 50 pixels at 16 per line give 3. The minimum of 1 keeps paging and
  // ScrollToCaret working in a window too small for one line.
  return static_cast<size_t>(std::max<LONG>(1, (r.bottom - r.top) / std::max(1, e.lineHeight)));
}

// What the line shows: the password character for each byte of a password edit.
std::string ShownLine(HWND edit, const Edit& e, size_t line) {
  // One mask character per byte keeps positions in the shown string equal to offsets in the text,
  // so measuring and hit testing need no password case of their own.
  if (!e.multiLine && e.passwordChar && (StyleOf(edit) & ES_PASSWORD))
    return std::string(e.text.LineLength(line), e.passwordChar);
  return e.text.Line(line);
}

int TabCount(const Edit& e) { return static_cast<int>(e.tabStops.size()); }
const INT* Tabs(const Edit& e) { return e.tabStops.empty() ? nullptr : e.tabStops.data(); }

// Measures the first `count` bytes with tabs expanded from the start of the line. The width of a
// tab depends on what precedes it, so callers pass the whole line and a prefix length, not a piece
// from the middle.
int WidthOf(HDC dc, const Edit& e, const std::string& text, size_t count) {
  return LOWORD(GetTabbedTextExtent(dc, text.data(), static_cast<int>(count), TabCount(e), Tabs(e)));
}

// Pixel x of `offset` within its line, before scrolling.
int XOfOffset(HWND edit, const Edit& e, HDC dc, size_t offset) {
  const size_t line = e.text.LineOf(offset);
  return WidthOf(dc, e, ShownLine(edit, e, line), offset - e.text.LineStart(line));
}

// The offset on `line` nearest to pixel x (before scrolling).
size_t OffsetAtX(HWND edit, const Edit& e, HDC dc, size_t line, int x) {
  const std::string shown = ShownLine(edit, e, line);
  size_t low = 0, high = shown.size();
  // The search relies on widths that do not shrink as the prefix grows. If even the whole line is
  // narrower than x, low ends at the line's length.
  while (low < high) {  // the first prefix at least as wide as x
    const size_t mid = (low + high) / 2;
    if (WidthOf(dc, e, shown, mid) < x)
      low = mid + 1;
    else
      high = mid;
  }
  // Picks the nearer of the two neighbouring offsets. With 8-pixel characters and x = 11 the
  // search ends at 2 (16 pixels); 11 - 8 = 3 is less than 16 - 11 = 5, so the result is 1. At x =
  // 12 the distances tie and 2 stays.
  if (low > 0 && x - WidthOf(dc, e, shown, low - 1) < WidthOf(dc, e, shown, low) - x) --low;
  return e.text.LineStart(line) + low;
}

void UpdateScrollBars(HWND edit, const Edit& e) {
  if (!e.multiLine) return;
  const DWORD style = StyleOf(edit);
  if (style & WS_VSCROLL) {
    // The scroll range includes its maximum, hence LineCount - 1: ten lines give 0 to 9.
    // SIF_DISABLENOSCROLL greys the bar instead of removing it when everything fits, so the client
    // area keeps its width.
    SCROLLINFO info{sizeof info,
                    SIF_ALL | SIF_DISABLENOSCROLL,
                    0,
                    static_cast<int>(e.text.LineCount()) - 1,
                    static_cast<UINT>(VisibleLines(edit, e)),
                    static_cast<int>(e.firstLine),
                    0};
    SetScrollInfo(edit, SB_VERT, &info, TRUE);
  }
  if (style & WS_HSCROLL) {
    const RECT r = FormatRect(edit);
    SCROLLINFO info{sizeof info,
                    SIF_ALL | SIF_DISABLENOSCROLL,
                    0,
                    1000,
                    static_cast<UINT>(r.right - r.left),
                    e.xOffset,
                    0};
    SetScrollInfo(edit, SB_HORZ, &info, TRUE);
  }
}

void PlaceCaret(HWND edit, const Edit& e) {
  // The system caret is shared between windows, so an edit without the focus must not move it.
  if (GetFocus() != edit) return;
  EditDC dc(edit);
  const RECT r = FormatRect(edit);
  const size_t line = e.text.LineOf(e.caret);
  const int x = r.left + XOfOffset(edit, e, dc.get(), e.caret) - e.xOffset;
  // The min stops the unsigned subtraction from wrapping when the caret's line lies above
  // firstLine. The resulting y goes unused in that case, as `shown` is false.
  const int y = r.top + static_cast<int>(line - std::min(line, e.firstLine)) * e.lineHeight;
  const bool shown = line >= e.firstLine && line < e.firstLine + VisibleLines(edit, e);
  // A caret on a line out of view is parked two line heights above the client area. It is not
  // hidden, so there is no HideCaret to balance with a later ShowCaret.
  SetCaretPos(x, shown ? y : -e.lineHeight * 2);
}

// Scrolls so that the caret shows; returns whether anything moved.
bool ScrollToCaret(HWND edit, Edit& e) {
  const size_t oldFirst = e.firstLine;
  const int oldX = e.xOffset;
  if (e.multiLine) {
    const size_t line = e.text.LineOf(e.caret);
    const size_t visible = VisibleLines(edit, e);
    if (line < e.firstLine) e.firstLine = line;
    if (line >= e.firstLine + visible) e.firstLine = line - visible + 1;
  }
  {
    EditDC dc(edit);
    const RECT r = FormatRect(edit);
    const int width = std::max<int>(1, r.right - r.left);
    const int x = XOfOffset(edit, e, dc.get(), e.caret);
    // Sideways scrolling leaves a quarter of the width beyond the caret, so the view does not move
    // again at the next character. With width 100 and offset 0, a caret at x = 250 gives offset
    // 175 and shows at 75; moving back to x = 150 gives offset 125 and shows at 25.
    if (x < e.xOffset) e.xOffset = std::max(0, x - width / 4);
    if (x >= e.xOffset + width) e.xOffset = x - width + width / 4;
  }
  const bool moved = oldFirst != e.firstLine || oldX != e.xOffset;
  if (moved) InvalidateRect(edit, nullptr, TRUE);
  return moved;
}

void Refresh(HWND edit, Edit& e) {
  InvalidateRect(edit, nullptr, TRUE);
  UpdateScrollBars(edit, e);
  PlaceCaret(edit, e);
}

void SetSelection(HWND edit, Edit& e, size_t anchor, size_t caret) {
  // Snapping keeps both ends inside the text and out of the middle of a CR LF pair, whatever
  // offsets the caller passes.
  e.anchor = e.text.Snap(anchor);
  e.caret = e.text.Snap(caret);
  InvalidateRect(edit, nullptr, TRUE);
  PlaceCaret(edit, e);
}

// Replaces the selection with `inserted` (cut to the limit); notifies the
// parent and scrolls to the caret when `scroll`. False when nothing fitted.
bool ReplaceSelection(HWND edit, Edit& e, std::string inserted, bool undoable, bool scroll) {
  const size_t start = e.selStart(), end = e.selEnd();
  // The selected bytes are about to go, so they do not count against the limit.
  const size_t kept = e.text.size() - (end - start);
  bool cut = false;
  if (e.limit != kNoLimit && kept + inserted.size() > e.limit) {
    // With limit 10, 8 bytes kept and 5 to insert, only the first 2 go in. A text already over the
    // limit takes nothing, and the comparison keeps the subtraction from wrapping.
    inserted.resize(e.limit > kept ? e.limit - kept : 0);
    // The cut may fall inside a CR LF pair; the stray CR is dropped so that no half line break
    // enters the text.
    if (inserted.size() > 0 && inserted.back() == '\r') inserted.pop_back();
    cut = true;
  }
  // When there is a selection the call goes on even if nothing fits, because removing the selected
  // text is still a change.
  if (cut && inserted.empty() && start == end) {
    NotifyParent(edit, EN_MAXTEXT);
    return false;
  }
  e.text.Replace(start, end, inserted, undoable);
  // The model has changed, so the old offsets no longer apply; both ends move behind the inserted
  // text before anything measures or draws with them.
  e.anchor = e.caret = start + inserted.size();
  e.modified = true;
  if (scroll) ScrollToCaret(edit, e);
  Refresh(edit, e);
  if (!IsWindow(edit)) return true;
  NotifyParent(edit, EN_UPDATE);
  // The parent may destroy the edit while it handles a notification, and `e` is destroyed with it.
  // So the window is checked before each further notification, and `e` is not used after the
  // first.
  if (IsWindow(edit)) NotifyParent(edit, EN_CHANGE);
  if (cut && IsWindow(edit)) NotifyParent(edit, EN_MAXTEXT);
  return true;
}

// Typing: characters go through the case and number styles.
void Type(HWND edit, Edit& e, char c) {
  const DWORD style = StyleOf(edit);
  if (style & ES_NUMBER && !std::isdigit(static_cast<unsigned char>(c))) {
    MessageBeep(0);
    return;
  }
  // The cast to unsigned char matters for bytes from 0x80 up, which may be negative as char and
  // are then outside what toupper accepts.
  if (style & ES_UPPERCASE) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (style & ES_LOWERCASE) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // Each character is a replacement of its own, so undo takes back the last one typed and brings
  // back any selection it replaced.
  ReplaceSelection(edit, e, std::string(1, c), true, true);
}

// Without a selection, this first selects the neighbouring character and then deletes it like any
// other selection. At either end of the text there is no neighbour and nothing happens.
void DeleteAround(HWND edit, Edit& e, bool backwards) {
  if (e.anchor == e.caret) {
    if (backwards && e.caret == 0) return;
    if (!backwards && e.caret >= e.text.size()) return;
    size_t other = backwards ? e.caret - 1 : e.caret + 1;
    const std::string& t = e.text.text();
    // A line break is deleted as a whole. In "ab\r\n" with the caret at 4, `other` is first 3, the
    // LF, and then 2, so both bytes go.
    if (backwards && other > 0 && t[other] == '\n' && t[other - 1] == '\r') --other;
    if (!backwards && t[e.caret] == '\r' && other < t.size() && t[other] == '\n') ++other;
    e.anchor = other;
  }
  ReplaceSelection(edit, e, "", true, true);
}

bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Skips separators and then the word before them, so from the end of "one two" it goes from 7 to
// 4, and from 4 to 0.
size_t WordLeft(const Edit& e, size_t at) {
  const std::string& t = e.text.text();
  while (at > 0 && !IsWordChar(t[at - 1])) --at;
  while (at > 0 && IsWordChar(t[at - 1])) --at;
  return at;
}

// Skips the rest of the word and then the separators, stopping where the next word begins: in "one
// two" it goes from 0 to 4.
size_t WordRight(const Edit& e, size_t at) {
  const std::string& t = e.text.text();
  while (at < t.size() && IsWordChar(t[at])) ++at;
  while (at < t.size() && !IsWordChar(t[at])) ++at;
  return at;
}

// The caret one line up or down (or `lines` lines), keeping its x.
size_t VerticalMove(HWND edit, const Edit& e, long lines) {
  const size_t line = e.text.LineOf(e.caret);
  const long target =
      std::clamp<long>(static_cast<long>(line) + lines, 0, static_cast<long>(e.text.LineCount()) - 1);
  EditDC dc(edit);
  // The x is measured from the present caret at each move and not remembered, so passing through a
  // short line pulls the caret to the left for the following moves too.
  const int x = XOfOffset(edit, e, dc.get(), e.caret);
  return OffsetAtX(edit, e, dc.get(), static_cast<size_t>(target), x);
}

void KeyDown(HWND edit, Edit& e, WPARAM key) {
  const bool shift = GetKeyState(VK_SHIFT) < 0;
  const bool control = GetKeyState(VK_CONTROL) < 0;
  size_t to = e.caret;
  const size_t line = e.text.LineOf(e.caret);
  switch (key) {
    case VK_LEFT:
      // Without Shift, an arrow key only collapses an existing selection to the end on its side;
      // the caret does not step any further.
      if (!shift && e.anchor != e.caret) {
        to = e.selStart();
        break;
      }
      to = control ? WordLeft(e, e.caret) : (e.caret > 0 ? e.caret - 1 : 0);
      // A step that lands between CR and LF goes on to before the CR, so the pair counts as one
      // position.
      if (to > 0 && e.text.text()[to] == '\n' && e.text.text()[to - 1] == '\r') --to;
      break;
    case VK_RIGHT:
      if (!shift && e.anchor != e.caret) {
        to = e.selEnd();
        break;
      }
      to = control ? WordRight(e, e.caret) : std::min(e.text.size(), e.caret + 1);
      // Moving right, the caret has to pass the LF as well. Snap would otherwise put it back
      // before the CR and it could never leave the line. `to` is at least 1 here, as some text lay
      // to the right of where it started.
      if (to < e.text.size() && e.text.text()[to - 1] == '\r' && e.text.text()[to] == '\n') ++to;
      break;
    case VK_UP:
    case VK_DOWN:
      if (!e.multiLine) return;
      to = VerticalMove(edit, e, key == static_cast<WPARAM>(VK_UP) ? -1 : 1);
      break;
    case VK_PRIOR:
    case VK_NEXT: {
      if (!e.multiLine) return;
      const long page = static_cast<long>(VisibleLines(edit, e));
      to = VerticalMove(edit, e, key == static_cast<WPARAM>(VK_PRIOR) ? -page : page);
      break;
    }
    case VK_HOME:
      to = control ? 0 : e.text.LineStart(line);
      break;
    case VK_END:
      to = control ? e.text.size() : e.text.LineStart(line) + e.text.LineLength(line);
      break;
    case VK_DELETE:
      if (ReadOnly(edit)) return;
      if (shift) {
        // Sent as a message so that Shift+Delete follows the same password and empty-selection
        // rules as any other cut.
        SendMessage(edit, WM_CUT, 0, 0);
      } else {
        DeleteAround(edit, e, false);
      }
      return;
    case VK_INSERT:
      if (control) SendMessage(edit, WM_COPY, 0, 0);
      if (shift) SendMessage(edit, WM_PASTE, 0, 0);
      return;
    default:
      return;
  }
  // With Shift the anchor stays put and the selection grows or shrinks; otherwise both ends move
  // to the new place.
  SetSelection(edit, e, shift ? e.anchor : to, to);
  ScrollToCaret(edit, e);
  UpdateScrollBars(edit, e);
  // Placed once more because SetSelection positioned the caret before ScrollToCaret could change
  // firstLine or xOffset.
  PlaceCaret(edit, e);
}

void Char(HWND edit, Edit& e, WPARAM code) {
  const char c = static_cast<char>(code);
  // Command characters come before the read-only test so that Ctrl+C still copies from a read-only
  // edit. WM_CUT and WM_PASTE make that test themselves.
  switch (code) {
    case 3:  // Ctrl+C
      SendMessage(edit, WM_COPY, 0, 0);
      return;
    case 22:  // Ctrl+V
      SendMessage(edit, WM_PASTE, 0, 0);
      return;
    case 24:  // Ctrl+X
      SendMessage(edit, WM_CUT, 0, 0);
      return;
    case 26:  // Ctrl+Z
      SendMessage(edit, EM_UNDO, 0, 0);
      return;
    default:
      break;
  }
  if (ReadOnly(edit)) {
    MessageBeep(0);
    return;
  }
  if (code == static_cast<WPARAM>(VK_BACK)) {
    DeleteAround(edit, e, true);
  } else if (code == '\r' || code == '\n') {
    // The model recognises only CR LF as a line break, so either Enter code inserts the pair. A
    // single-line edit ignores the key.
    if (e.multiLine) ReplaceSelection(edit, e, "\r\n", true, true);
  } else if (code == '\t') {
    if (e.multiLine) Type(edit, e, '\t');
  } else if (static_cast<unsigned char>(c) >= 0x20 && code != 0x7F && code < 0x100) {
    Type(edit, e, c);
  }
}

size_t OffsetAtPoint(HWND edit, const Edit& e, LPARAM lParam) {
  const RECT r = FormatRect(edit);
  // Undoes the margin and the sideways scroll, giving the unscrolled x that OffsetAtX expects.
  const int x = GET_X_LPARAM(lParam) - r.left + e.xOffset;
  const int row = (GET_Y_LPARAM(lParam) - r.top) / std::max(1, e.lineHeight);
  // Division rounds toward zero, so a point 5 pixels above the text would give row 0. The separate
  // test gives the line above firstLine instead, which lets a drag past the top edge scroll
  // upwards.
  const long line =
      std::clamp<long>(static_cast<long>(e.firstLine) + (GET_Y_LPARAM(lParam) < r.top ? -1 : row), 0,
                       static_cast<long>(e.text.LineCount()) - 1);
  EditDC dc(edit);
  return OffsetAtX(edit, e, dc.get(), static_cast<size_t>(line), x);
}

void DrawLine(HWND edit, const Edit& e, HDC dc, size_t line, int x, int y, bool showSelection) {
  const std::string shown = ShownLine(edit, e, line);
  const size_t begin = e.text.LineStart(line);
  // Clamping turns the selection into positions within this line. For a line of 5 bytes at offset
  // 10 and a selection from 12 to 20, the result is 2 to 5; a line outside the selection gets two
  // equal values and so no highlighted run.
  const size_t selFrom = showSelection ? std::clamp(e.selStart(), begin, begin + shown.size()) - begin : 0;
  const size_t selTo = showSelection ? std::clamp(e.selEnd(), begin, begin + shown.size()) - begin : 0;
  const int count = TabCount(e);
  const INT* tabs = Tabs(e);
  // Runs before, in and after the selection, all with the line's tab origin.
  const size_t cuts[] = {0, selFrom, selTo, shown.size()};
  const COLORREF text = GetTextColor(dc);
  for (int run = 0; run < 3; ++run) {
    const size_t from = cuts[run], to = cuts[run + 1];
    if (to <= from) continue;
    // Measured from the start of the line, with x as the tab origin, so splitting a line into runs
    // does not shift its tabs.
    const int runX = x + WidthOf(dc, e, shown, from);
    const bool selected = run == 1;
    if (selected) {
      SetBkMode(dc, OPAQUE);
      SetBkColor(dc, GetSysColor(COLOR_HIGHLIGHT));
      SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    }
    TabbedTextOut(dc, runX, y, shown.data() + from, static_cast<int>(to - from), count, tabs, x);
    if (selected) {
      // The run after the selection needs the normal colour and a transparent background again.
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, text);
    }
  }
}

void Paint(HWND edit, Edit& e) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(edit, &ps);
  if (!dc) return;
  RECT client;
  GetClientRect(edit, &client);
  // Read-only and disabled edits take their colours the way static controls do.
  const bool staticLook = ReadOnly(edit) || !IsWindowEnabled(edit);
  HBRUSH brush = ControlBrush(edit, dc, staticLook ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT,
                              staticLook ? COLOR_BTNFACE : COLOR_WINDOW);
  // Filled before the clip region is narrowed, so that the margins are painted as well.
  FillRect(dc, &client, brush);
  HGDIOBJ oldFont = SelectObject(dc, ControlFont(edit));
  const RECT r = FormatRect(edit);
  IntersectClipRect(dc, r.left, r.top, r.right, r.bottom);
  const bool showSelection = e.anchor != e.caret && (GetFocus() == edit || (StyleOf(edit) & ES_NOHIDESEL));
  // VisibleLines counts whole lines; the extra one covers a line partly visible at the bottom.
  const size_t last = std::min(e.text.LineCount(), e.firstLine + VisibleLines(edit, e) + 1);
  for (size_t line = e.firstLine; line < last; ++line)
    DrawLine(edit, e, dc, line, r.left - e.xOffset,
             r.top + static_cast<int>(line - e.firstLine) * e.lineHeight, showSelection);
  // The font belongs to the control, so it must not stay selected in the DC when painting ends.
  SelectObject(dc, oldFont);
  EndPaint(edit, &ps);
}

void MeasureFont(HWND edit, Edit& e) {
  EditDC dc(edit);
  TEXTMETRIC metrics{};
  GetTextMetrics(dc.get(), &metrics);
  // A height of at least 1 protects the divisions by lineHeight.
  e.lineHeight = std::max<int>(1, metrics.tmHeight);
}

// Scrolls a multi-line edit by whole lines; returns how many moved.
long ScrollLines(HWND edit, Edit& e, long lines) {
  const long last = static_cast<long>(e.text.LineCount()) - 1;
  // The last line may be scrolled up to the top, but no further. With 10 lines and firstLine 8, a
  // request for 5 stops at 9 and the function returns 1.
  const long next = std::clamp<long>(static_cast<long>(e.firstLine) + lines, 0, std::max(0L, last));
  const long moved = next - static_cast<long>(e.firstLine);
  if (moved == 0) return 0;
  e.firstLine = static_cast<size_t>(next);
  Refresh(edit, e);
  return moved;
}

void Scroll(HWND edit, Edit& e, WORD code, int thumb) {
  const long page = static_cast<long>(VisibleLines(edit, e));
  switch (code) {
    case SB_LINEUP:
      ScrollLines(edit, e, -1);
      break;
    case SB_LINEDOWN:
      ScrollLines(edit, e, 1);
      break;
    case SB_PAGEUP:
      ScrollLines(edit, e, -page);
      break;
    case SB_PAGEDOWN:
      ScrollLines(edit, e, page);
      break;
    case SB_TOP:
      ScrollLines(edit, e, -static_cast<long>(e.firstLine));
      break;
    case SB_BOTTOM:
      // Asks for more lines than can be left; ScrollLines clamps the move to the last line.
      ScrollLines(edit, e, static_cast<long>(e.text.LineCount()));
      break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
      // The thumb gives an absolute line, while ScrollLines takes a distance from firstLine.
      ScrollLines(edit, e, thumb - static_cast<long>(e.firstLine));
      break;
    default:
      break;
  }
}

void SetTabStops(HWND edit, Edit& e, int count, const INT* stops) {
  const int baseX = LOWORD(GetDialogBaseUnits());
  e.tabStops.clear();
  if (count <= 0 || !stops) {
    // Stops arrive in dialog units, a quarter of the base character width each: 32 units at a base
    // width of 8 make 64 pixels. A single entry makes the tab functions repeat that distance along
    // the line.
    e.tabStops.push_back(kDefaultTabDialogUnits * baseX / 4);
  } else {
    for (int i = 0; i < count; ++i) e.tabStops.push_back(stops[i] * baseX / 4);
  }
  InvalidateRect(edit, nullptr, TRUE);
}

LRESULT GetLine(const Edit& e, WPARAM line, LPARAM lParam) {
  auto* buffer = reinterpret_cast<char*>(lParam);
  if (!buffer || line >= e.text.LineCount()) return 0;
  WORD size;
  // The caller passes the buffer's size in its first WORD, so it has to be read before the text
  // overwrites it. Copying the bytes avoids any need for the buffer to be aligned.
  std::memcpy(&size, buffer, sizeof size);
  const std::string text = e.text.Line(line);
  const size_t count = std::min<size_t>(size, text.size());
  std::memcpy(buffer, text.data(), count);  // no terminating zero, as Windows gives it
  return static_cast<LRESULT>(count);
}

void Create(HWND edit, const CREATESTRUCT* cs) {
  const DWORD style = StyleOf(edit);
  Edit* e = CreateState<Edit>(edit, (style & ES_MULTILINE) != 0);
  if (style & ES_PASSWORD) e->passwordChar = '*';
  // A window name can be a resource number in place of a pointer, and such a value must not be
  // read as a string.
  if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) e->text.Assign(cs->lpszName);
  MeasureFont(edit, *e);
  SetTabStops(edit, *e, 0, nullptr);
}

LRESULT EditMessage(HWND edit, Edit& e, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETFONT:
      SetWindowLongPtr(edit, kControlFontIndex, static_cast<LONG_PTR>(wParam));
      MeasureFont(edit, e);
      if (GetFocus() == edit) {
        // The caret has a fixed height, so a focused edit needs a new one when the font changes.
        // CreateCaret replaces the old caret and starts hidden, hence ShowCaret.
        CreateCaret(edit, nullptr, 0, e.lineHeight);
        ShowCaret(edit);
      }
      if (LOWORD(lParam)) InvalidateRect(edit, nullptr, TRUE);
      PlaceCaret(edit, e);
      return 0;
    case WM_SETTEXT: {
      const char* text = reinterpret_cast<const char*>(lParam);
      e.text.Assign(text ? text : "");
      // Selection and scroll position refer to the old text and could lie beyond the new one, so
      // they are reset before Refresh measures anything.
      e.anchor = e.caret = 0;
      e.firstLine = 0;
      e.xOffset = 0;
      e.modified = false;
      Refresh(edit, e);
      // As in Windows, setting the text of a multi-line edit sends no EN_CHANGE.
      if (!e.multiLine) NotifyParent(edit, EN_CHANGE);
      return TRUE;
    }
    case WM_GETTEXT:
      return CopyToBuffer(e.text.text(), reinterpret_cast<char*>(lParam), static_cast<int>(wParam));
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(e.text.size());
    case WM_PAINT:
      Paint(edit, e);
      return 0;
    case WM_SIZE:
      // A smaller window may no longer contain the caret, so the scroll position is settled before
      // the bars and the caret are updated.
      ScrollToCaret(edit, e);
      Refresh(edit, e);
      return 0;
    case WM_GETDLGCODE: {
      LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
      const auto* msg = reinterpret_cast<const MSG*>(lParam);
      if (e.multiLine) {
        code |= DLGC_WANTALLKEYS;
        // The message pointer is null when a dialog asks in general and not about a certain key.
        if (msg && (msg->message == WM_KEYDOWN || msg->message == WM_CHAR)) {
          const WPARAM key = msg->wParam;
          const bool enter = key == static_cast<WPARAM>(VK_RETURN) && !(StyleOf(edit) & ES_WANTRETURN);
          // Tab, Escape and, without ES_WANTRETURN, Enter are left to the dialog, so that they can
          // move the focus or press its buttons.
          if (enter || key == static_cast<WPARAM>(VK_TAB) || key == static_cast<WPARAM>(VK_ESCAPE))
            code &= ~DLGC_WANTALLKEYS;
        }
      }
      return code;
    }
    case WM_SETFOCUS:
      // The caret must exist before it can be placed, and it is shown last so that it does not
      // flash at an old position.
      CreateCaret(edit, nullptr, 0, e.lineHeight);
      PlaceCaret(edit, e);
      ShowCaret(edit);
      InvalidateRect(edit, nullptr, TRUE);
      NotifyParent(edit, EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      DestroyCaret();
      InvalidateRect(edit, nullptr, TRUE);
      NotifyParent(edit, EN_KILLFOCUS);
      return 0;
    case WM_SETCURSOR:
      if (LOWORD(lParam) == HTCLIENT) {
        SetCursor(LoadCursor(nullptr, IDC_IBEAM));
        return TRUE;
      }
      return DefWindowProc(edit, message, wParam, lParam);
    case WM_KEYDOWN:
      KeyDown(edit, e, wParam);
      return 0;
    case WM_CHAR:
      Char(edit, e, wParam);
      return 0;
    case WM_LBUTTONDOWN: {
      // Taking the focus first creates the caret that SetSelection then positions.
      if (GetFocus() != edit) SetFocus(edit);
      const size_t at = OffsetAtPoint(edit, e, lParam);
      SetSelection(edit, e, (wParam & MK_SHIFT) ? e.anchor : at, at);
      e.tracking = true;
      // With the capture, moves and the release still arrive when the pointer leaves the edit
      // during a drag.
      SetCapture(edit);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (e.tracking) {
        SetSelection(edit, e, e.anchor, OffsetAtPoint(edit, e, lParam));
        ScrollToCaret(edit, e);
      }
      return 0;
    case WM_LBUTTONUP:
      if (e.tracking) {
        // Cleared before ReleaseCapture, which itself sends WM_CAPTURECHANGED to this window.
        e.tracking = false;
        ReleaseCapture();
      }
      return 0;
    case WM_CAPTURECHANGED:
      e.tracking = false;
      return 0;
    case WM_LBUTTONDBLCLK: {
      const size_t at = OffsetAtPoint(edit, e, lParam);
      // Starting one byte further right makes WordLeft find the clicked word even from its first
      // letter. In "one two" a double click at 1 selects 0 to 4, including the space after the
      // word.
      SetSelection(edit, e, WordLeft(e, std::min(e.text.size(), at + 1)), WordRight(e, at));
      return 0;
    }
    case WM_VSCROLL:
      // The thumb position is the high word, read as a signed 16-bit number.
      if (e.multiLine) Scroll(edit, e, LOWORD(wParam), static_cast<SHORT>(HIWORD(wParam)));
      return 0;
    case WM_HSCROLL:
      return 0;
    case WM_COPY:
      if (!(StyleOf(edit) & ES_PASSWORD) && e.anchor != e.caret)
        PutEditTextOnClipboard(edit, e.text.text().substr(e.selStart(), e.selEnd() - e.selStart()));
      return 0;
    case WM_CUT:
      if (ReadOnly(edit) || (StyleOf(edit) & ES_PASSWORD)) return 0;
      SendMessage(edit, WM_COPY, 0, 0);
      if (e.anchor != e.caret) ReplaceSelection(edit, e, "", true, true);
      return 0;
    case WM_CLEAR:
      if (!ReadOnly(edit) && e.anchor != e.caret) ReplaceSelection(edit, e, "", true, true);
      return 0;
    case WM_PASTE: {
      std::string text;
      if (ReadOnly(edit) || !TakeEditTextFromClipboard(edit, text)) return 0;
      // A single-line edit takes only the text before the first CR or LF: "ab\r\ncd" pastes "ab".
      // Without a line break, find_first_of returns npos and substr keeps everything.
      if (!e.multiLine) text = text.substr(0, text.find_first_of("\r\n"));
      ReplaceSelection(edit, e, text, true, true);
      return 0;
    }
    case WM_UNDO:
    case EM_UNDO: {
      size_t start = 0, end = 0;
      if (!e.text.Undo(&start, &end)) return FALSE;
      // The text that undo put back ends up selected; if it only removed text, both ends are
      // equal.
      e.anchor = start;
      e.caret = end;
      e.modified = true;
      ScrollToCaret(edit, e);
      Refresh(edit, e);
      NotifyParent(edit, EN_CHANGE);
      return TRUE;
    }
    case EM_CANUNDO:
      return e.text.CanUndo() ? TRUE : FALSE;
    case EM_EMPTYUNDOBUFFER:
      e.text.ForgetUndo();
      return 0;
    case EM_GETSEL: {
      const auto start = static_cast<DWORD>(e.selStart()), end = static_cast<DWORD>(e.selEnd());
      if (auto* out = reinterpret_cast<DWORD*>(wParam)) *out = start;
      if (auto* out = reinterpret_cast<DWORD*>(lParam)) *out = end;
      // The packed answer has 16 bits for each end, so larger offsets read as 65535. The pointers,
      // when given, receive the full values.
      return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(std::min<DWORD>(start, 0xFFFF)),
                                           static_cast<WORD>(std::min<DWORD>(end, 0xFFFF))));
    }
    case EM_SETSEL: {
      // Narrowing to int first makes -1 come out negative even when the caller passed it as
      // 0xFFFFFFFF in a 64-bit parameter.
      const auto start = static_cast<long>(static_cast<int>(wParam));
      const auto end = static_cast<long>(static_cast<int>(lParam));
      if (start < 0) {
        SetSelection(edit, e, e.caret, e.caret);
        return 0;
      }
      const size_t size = e.text.size();
      const size_t from = std::min<size_t>(static_cast<size_t>(start), size);
      // A negative end stands for the end of the text, so 0 and -1 select everything, while a
      // negative start only drops the selection.
      const size_t to = end < 0 ? size : std::min<size_t>(static_cast<size_t>(end), size);
      SetSelection(edit, e, from, to);
      return 0;
    }
    case EM_REPLACESEL: {
      const char* text = reinterpret_cast<const char*>(lParam);
      ReplaceSelection(edit, e, text ? text : "", wParam != 0, true);
      return 0;
    }
    case EM_SCROLLCARET:
      ScrollToCaret(edit, e);
      UpdateScrollBars(edit, e);
      PlaceCaret(edit, e);
      return TRUE;
    case EM_LIMITTEXT:
      // The limit applies to later insertions; text that is already longer stays as it is.
      e.limit = wParam == 0 ? kNoLimit : static_cast<size_t>(wParam);
      return 0;
    case EM_GETLIMITTEXT:
      return e.limit == kNoLimit ? kUnlimitedAnswer : static_cast<LRESULT>(e.limit);
    case EM_GETMODIFY:
      return e.modified ? TRUE : FALSE;
    case EM_SETMODIFY:
      e.modified = wParam != 0;
      return 0;
    case EM_GETLINECOUNT:
      return static_cast<LRESULT>(e.text.LineCount());
    case EM_LINEINDEX: {
      const long line = static_cast<long>(static_cast<int>(wParam));
      // A negative line means the one with the caret, while a line past the last gives -1.
      if (line < 0) return static_cast<LRESULT>(e.text.LineStart(e.text.LineOf(e.caret)));
      return static_cast<size_t>(line) < e.text.LineCount() ? static_cast<LRESULT>(e.text.LineStart(line))
                                                            : -1;
    }
    case EM_LINELENGTH: {
      const long at = static_cast<long>(static_cast<int>(wParam));
      // The parameter is a character offset and not a line number; any offset within a line gives
      // that line's length.
      const size_t line = e.text.LineOf(at < 0 ? e.caret : std::min<size_t>(at, e.text.size()));
      return static_cast<LRESULT>(e.text.LineLength(line));
    }
    case EM_LINEFROMCHAR: {
      const long at = static_cast<long>(static_cast<int>(wParam));
      return static_cast<LRESULT>(e.text.LineOf(at < 0 ? e.selStart() : std::min<size_t>(at, e.text.size())));
    }
    case EM_GETLINE:
      return GetLine(e, wParam, lParam);
    case EM_GETFIRSTVISIBLELINE:
      return e.multiLine ? static_cast<LRESULT>(e.firstLine) : 0;
    case EM_LINESCROLL:
      if (!e.multiLine) return FALSE;
      ScrollLines(edit, e, static_cast<long>(lParam));
      return TRUE;
    case EM_SCROLL: {
      if (!e.multiLine) return FALSE;
      const size_t before = e.firstLine;
      Scroll(edit, e, static_cast<WORD>(wParam), 0);
      // The low word reports the lines really moved after clamping, negative for upwards.
      const long moved = static_cast<long>(e.firstLine) - static_cast<long>(before);
      return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(moved), TRUE));
    }
    case EM_SETREADONLY: {
      const DWORD style = StyleOf(edit);
      // The style bit is the only record of the read-only state, and ReadOnly reads it at each
      // use.
      SetWindowLong(edit, GWL_STYLE,
                    static_cast<LONG>(wParam ? (style | ES_READONLY) : (style & ~ES_READONLY)));
      InvalidateRect(edit, nullptr, TRUE);
      return TRUE;
    }
    case EM_SETPASSWORDCHAR: {
      if (e.multiLine) return 0;
      e.passwordChar = static_cast<char>(wParam);
      const DWORD style = StyleOf(edit);
      // ShownLine masks the text only when both the character and the style are set, so the two
      // are changed together.
      SetWindowLong(edit, GWL_STYLE,
                    static_cast<LONG>(wParam ? (style | ES_PASSWORD) : (style & ~ES_PASSWORD)));
      InvalidateRect(edit, nullptr, TRUE);
      return 0;
    }
    case EM_GETPASSWORDCHAR:
      return static_cast<unsigned char>(e.passwordChar);
    case EM_SETTABSTOPS:
      if (!e.multiLine) return FALSE;
      SetTabStops(edit, e, static_cast<int>(wParam), reinterpret_cast<const INT*>(lParam));
      return TRUE;
    case EM_GETRECT:
      if (auto* rect = reinterpret_cast<RECT*>(lParam)) *rect = FormatRect(edit);
      return 0;
    default:
      return DefWindowProc(edit, message, wParam, lParam);
  }
}

}  // namespace

LRESULT EditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    // Default handling sets up the window first; only then is the state attached, so messages that
    // come before it take the path for a null `e` below.
    DefWindowProc(edit, message, wParam, lParam);
    Create(edit, reinterpret_cast<const CREATESTRUCT*>(lParam));
    return TRUE;
  }
  Edit* e = EditOf(edit);
  if (message == WM_NCDESTROY) {
    DestroyState<Edit>(edit);
    return DefWindowProc(edit, message, wParam, lParam);
  }
  if (!e) return DefWindowProc(edit, message, wParam, lParam);
  LRESULT result = 0;
  // WM_SETFONT skips the shared handling because the edit must also measure the font and renew its
  // caret.
  if (message != WM_SETFONT && CommonControlMessage(edit, message, wParam, lParam, result)) return result;
  return EditMessage(edit, *e, message, wParam, lParam);
}

}  // namespace winuser
