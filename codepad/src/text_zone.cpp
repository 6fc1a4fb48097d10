// Construction, destruction and the properties of a text zone.
#include <codepad/text_zone.h>
#include <mfc/dc.h>
#include <mfc/wnd.h>
#include <win/gdi.h>
#include <win/user.h>

#include <atomic>

namespace codepad {
namespace {

// Sets up and tears down a text zone and keeps its properties, from font metrics and colours to
// style bits and limits. Plain setters only store their value. Those that affect the layout
// rebuild the paragraphs once a window is attached, so properties can be set before SetWindow. New
// tab settings also drop the undo history, because its records hold positions in the text. The
// window, font and scroll bars are borrowed: the destructor leaves them alone.
constexpr int kLineLimit = 64000;
std::atomic<int> lineLimitForTesting{0};

}  // namespace

int LineLimit() {
  // Zero and negative values mean no override: after SetLineLimitForTesting(80) this gives 80,
  // after SetLineLimitForTesting(0) it gives 64000 again.
  int v = lineLimitForTesting.load(std::memory_order_relaxed);
  return v > 0 ? v : kLineLimit;
}

void SetLineLimitForTesting(int limit) { lineLimitForTesting.store(limit, std::memory_order_relaxed); }

}  // namespace codepad

// Both block arrays start with 10 zeroed slots, the same figure as m_Granularity. Line height and
// character width start at 1, the lowest value SetFont will store.
CTextZone::CTextZone()
    : m_Window(nullptr),
      m_Rect{0, 0, 0, 0},
      m_MaxWidth(0),
      m_TabWidth(0),
      m_TabConvert(0),
      m_Style(0),
      m_ReadOnly(0),
      m_Modify(0),
      m_Font(nullptr),
      m_LineHeight(1),
      m_CharWidth(1),
      m_Overhang(0),
      m_Proportional(0),
      m_TextColor(0),
      m_BackColor(0),
      m_SelTextColor(0),
      m_SelBackColor(0),
      m_Redraw(1),
      m_CaretShown(0),
      m_Dragging(0),
      m_NoBlockFlag(0),
      m_SelectionMode(1),
      m_HorzBar(nullptr),
      m_VertBar(nullptr),
      m_HorzRange(0),
      m_VertRange(0),
      m_HorzPos(0),
      m_VertPos(0),
      m_ReservedTopLines(0),
      m_SelStartLine(0),
      m_SelEndLine(0),
      m_SelStartChar(0),
      m_SelEndChar(0),
      m_LineCount(0),
      m_CurrentLength(0),
      m_MaxLength(0),
      m_Granularity(10),
      m_Blocks(new CStringEx**[10]()),
      m_BlockCount(0),
      m_BlockLineCounts(new int[10]()),
      m_RememberedX(-1),
      m_LastAutoScrollTick(0),
      m_SelRootLine(0),
      m_SelRootChar(0),
      m_SavedStartOffset(0),
      m_UndoList(10),
      m_RedoList(10),
      m_OpenOperation(nullptr),
      m_Undoing(0),
      m_FlushBeforeScroll(0) {
  SetColors(0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF);
}

CTextZone::~CTextZone() {
  HideCaret();
  // The lines go before m_Blocks, since the lines are reached through it.
  FreeAllLines();
  delete[] m_Blocks;
  delete[] m_BlockLineCounts;
  FreeAllOperations();
  // FreeAllOperations empties only the two lists, so an operation still being recorded has to be
  // deleted here.
  delete m_OpenOperation;
}

CStringEx* CTextZone::CreateLine() { return new CStringEx; }

void CTextZone::SetWindow(CWnd* window) { m_Window = window; }
CWnd* CTextZone::GetWindow() { return m_Window; }

void CTextZone::SetRect(RECT* rect) {
  if (rect) m_Rect = *rect;
}

void CTextZone::GetRect(RECT* rect) {
  if (rect) *rect = m_Rect;
}

void CTextZone::SetFont(HFONT font) {
  m_Font = font;
  // A display DC lets the font be measured before the zone has a window. Without a DC the font is
  // stored and the earlier metrics stay.
  HDC dc = ::CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  if (!dc) return;
  HGDIOBJ old = ::SelectObject(dc, font);
  TEXTMETRIC tm{};
  if (::GetTextMetrics(dc, &tm)) {
    m_CharWidth = tm.tmAveCharWidth > 0 ? tm.tmAveCharWidth : 1;
    m_LineHeight = tm.tmHeight > 0 ? tm.tmHeight : 1;
    m_Overhang = tm.tmOverhang;
  }
  SIZE i{}, w{};
  ::GetTextExtentPoint32(dc, "i", 1, &i);
  ::GetTextExtentPoint32(dc, "W", 1, &w);
  // A fixed-pitch font gives both letters the same width: 8 and 8 store 0, while 3 and 11 store 1.
  m_Proportional = i.cx != w.cx ? 1 : 0;
  ::SelectObject(dc, old);
  ::DeleteDC(dc);
  // Selection mode 2 is given up for mode 1 when the new font is proportional.
  if (m_Proportional && m_SelectionMode == 2) SetSelectionMode(1);
}

HFONT CTextZone::GetFont() { return m_Font; }
int CTextZone::IsFontProportionnal() { return m_Proportional; }

void CTextZone::SetReservedTopLines(int lines) { m_ReservedTopLines = lines; }
int CTextZone::GetReservedTopLines() { return m_ReservedTopLines; }

void CTextZone::SetTabWidth(int width) {
  m_TabWidth = width;
  if (!m_Window) return;
  FreeAllOperations();
  RebuildAllParagraphs();
  RedrawTextZone();
}

int CTextZone::GetTabWidth() { return m_TabWidth; }

void CTextZone::SetTabConvert(int on) {
  m_TabConvert = on;
  // Switching the option off leaves text that was already expanded as it is.
  if (!on) return;
  for (int i = 0; i < m_LineCount; ++i) {
    CStringEx* line = GetLine(i);
    CStringEx expanded;
    GetSpaceEquivalentLine(&expanded, line);
    // Only the text is copied back, so the line object keeps its other data.
    line->m_Text = expanded.m_Text;
  }
  // One tab may become several spaces, so the length is counted again even without a window.
  RebuildCurrentLength();
  if (!m_Window) return;
  FreeAllOperations();
  SetSelectionMode(1);
  RebuildAllParagraphs();
  RedrawTextZone();
}

int CTextZone::GetTabConvert() { return m_TabConvert; }

void CTextZone::SetColors(COLORREF text, COLORREF back, COLORREF selText, COLORREF selBack) {
  // 0xFFFFFFFF asks for the system colour, which is looked up now and stored. GetColors therefore
  // returns real colours, and a later change of system colours shows only after another call.
  m_TextColor = text == 0xFFFFFFFF ? ::GetSysColor(COLOR_WINDOWTEXT) : text;
  m_BackColor = back == 0xFFFFFFFF ? ::GetSysColor(COLOR_WINDOW) : back;
  m_SelTextColor = selText == 0xFFFFFFFF ? ::GetSysColor(COLOR_HIGHLIGHTTEXT) : selText;
  m_SelBackColor = selBack == 0xFFFFFFFF ? ::GetSysColor(COLOR_HIGHLIGHT) : selBack;
}

void CTextZone::GetColors(COLORREF* text, COLORREF* back, COLORREF* selText, COLORREF* selBack) {
  if (text) *text = m_TextColor;
  if (back) *back = m_BackColor;
  if (selText) *selText = m_SelTextColor;
  if (selBack) *selBack = m_SelBackColor;
}

void CTextZone::SetScrollbars(CScrollBar* vertical, CScrollBar* horizontal) {
  m_VertBar = vertical;
  m_HorzBar = horizontal;
}

void CTextZone::SetStyle(DWORD style) {
  // The order matters: soft wrap removes the free caret first, so the next line does not add
  // select-to-edge for it. Wrap with free caret gives wrap alone; free caret by itself gains
  // select-to-edge.
  if (style & codepad::kStyleSoftWrap) style &= ~codepad::kStyleFreeCaret;
  if (style & codepad::kStyleFreeCaret) style |= codepad::kStyleSelectToEdge;
  m_Style = style;
}

DWORD CTextZone::GetStyle() { return m_Style; }
void CTextZone::SetReadOnly(int readOnly) { m_ReadOnly = readOnly; }
int CTextZone::GetReadOnly() { return m_ReadOnly; }
void CTextZone::SetModify(int modified) { m_Modify = modified; }
int CTextZone::GetModify() { return m_Modify; }

void CTextZone::SetMaxLength(int32_t maxLength) {
  m_MaxLength = maxLength;
  RebuildCurrentLength();
}

int32_t CTextZone::GetMaxLength() { return m_MaxLength; }
void CTextZone::SetNoBlockFlag(int flag) { m_NoBlockFlag = flag; }
int CTextZone::GetNoBlockFlag() { return m_NoBlockFlag; }

void CTextZone::SetMaxWidth(int width) {
  if (width < 0) width = 0;
  bool changed = width != m_MaxWidth;
  m_MaxWidth = width;
  if (changed && width > 0 && m_Window) RebuildAllParagraphs();
}

int CTextZone::GetMaxWidth() { return m_MaxWidth; }
void CTextZone::SetRedraw(int redraw) { m_Redraw = redraw; }
int CTextZone::GetRedraw() { return m_Redraw; }

void CTextZone::NoteTextCut() {
  // Testing the flag before setting it gives one beep for a run of cuts, until m_TextCut is
  // cleared.
  if (!m_TextCut) OnTextTooLong();
  m_TextCut = true;
}

void CTextZone::OnTextTooLong() { ::MessageBeep(0); }
