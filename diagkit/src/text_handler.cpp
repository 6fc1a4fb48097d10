// CTextHandler: drawing, caret placement, keys and clicks of a text edited
// in place inside a diagram object.
#include <diagkit/base_graph.h>
#include <diagkit/graph_list.h>
#include <diagkit/text_handler.h>
#include <gdikit/gdi_cache.h>
#include <gdikit/mapping.h>
#include <win/kernel.h>
#include <win/user.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "view_dc.h"

using diagkit::ViewDC;

namespace {

// Edits a text held as one string, with '\r' between lines counted from 1 and the caret kept as a
// character offset. InKey and MouseClick change that offset, and SetCaretPosition turns it into a
// place for the window's caret; after an edit, Redraw calls Draw first. The text rectangle is
// relative to the object's position. Draw, SetCaretPosition and MouseClick each work out line
// height and alignment from the font and the rectangle, so a change to the layout in one has to be
// matched in the others.
constexpr unsigned kKeyDown = 0x0100;
constexpr unsigned kChar = 0x0102;

int Width(CDC& dc, const char* text, int length) {
  if (length <= 0) return 0;
  return dc.GetTextExtent(text, length).cx;
}

// The largest count of leading characters whose width passes the test.
template <class Fits>
int LargestCount(CDC& dc, const CString& line, Fits fits) {
  // Counting down from the full length finds the longest start of the line that fits; 0 is
  // returned untested when none does.
  int count = line.GetLength();
  while (count > 0 && !fits(Width(dc, line, count))) --count;
  return count;
}

// As signed char, bytes from 0x80 up are negative, so they end a word just as a space or '\r'
// does.
bool BelowExclamation(char c) { return static_cast<signed char>(c) < '!'; }

}  // namespace

CTextHandler::CTextHandler()
    : m_pObject(nullptr),
      m_pFont(GetSystemFont()),
      m_TextColor(0),
      m_BkColor(GetWhiteColor()),
      m_nBkMode(1),
      m_Rect{},
      m_nCaret(0),
      m_nMode(kTextMultiLine),
      m_bCaretShown(0),
      m_nTabStops(0),
      m_pTabStops(nullptr) {}

// The tab stops must be null before the assignment, because SetTabStops deletes the old array.
CTextHandler::CTextHandler(const CTextHandler& other) : m_nTabStops(0), m_pTabStops(nullptr) {
  *this = other;
}

CTextHandler& CTextHandler::operator=(const CTextHandler& other) {
  if (this == &other) return *this;
  m_Text = other.m_Text;
  // The copy serves the same object as its source until Init gives it another.
  m_pObject = other.m_pObject;
  m_pFont = other.m_pFont;
  m_TextColor = other.m_TextColor;
  m_BkColor = other.m_BkColor;
  m_nBkMode = other.m_nBkMode;
  m_Rect = other.m_Rect;
  m_nCaret = other.m_nCaret;
  m_nMode = other.m_nMode;
  m_bCaretShown = other.m_bCaretShown;
  // Each handler gets its own array, as each destructor deletes the one it holds.
  SetTabStops(other.m_nTabStops, other.m_pTabStops);
  return *this;
}

CTextHandler::~CTextHandler() { delete[] m_pTabStops; }

void CTextHandler::Init(CBaseGraph* object) { m_pObject = object; }

void CTextHandler::SetDrawing(HFONT* font, COLORREF textColor, COLORREF bkColor, int bkMode) {
  m_pFont = font;
  m_TextColor = textColor;
  m_BkColor = bkColor;
  m_nBkMode = bkMode;
}

void CTextHandler::SetMode(unsigned mode) { m_nMode = mode; }

void CTextHandler::SetRect(RECT* rect) {
  if (rect) m_Rect = *rect;
}

void CTextHandler::GetRect(RECT* rect) {
  if (rect) *rect = m_Rect;
}

// The new array is filled before the old one is deleted, so stops may point into the handler's own
// array. A null pointer or a count of 0 or less clears the stops.
void CTextHandler::SetTabStops(int count, int* stops) {
  int* copy = nullptr;
  if (count > 0 && stops) {
    copy = new int[count + 1]();
    std::copy(stops, stops + count, copy);
  }
  delete[] m_pTabStops;
  m_pTabStops = copy;
  m_nTabStops = copy ? count : 0;
}

int CTextHandler::GetLineCount() {
  const char* text = m_Text;
  return 1 + static_cast<int>(std::count(text, text + m_Text.GetLength(), '\r'));
}

int CTextHandler::GetCurrentLine() {
  const char* text = m_Text;
  const int caret = std::clamp(m_nCaret, 0, m_Text.GetLength());
  return 1 + static_cast<int>(std::count(text, text + caret, '\r'));
}

int CTextHandler::GetTextLine(CString& out, int n) {
  const std::string text(static_cast<const char*>(m_Text), m_Text.GetLength());
  size_t start = 0;
  bool found = n >= 1;
  for (int breaks = 1; found && breaks < n; ++breaks) {
    const size_t at = text.find('\r', start);
    if (at == std::string::npos)
      found = false;
    else
      start = at + 1;
  }
  if (!found) {
    out = m_Text;
    return 0;
  }
  const size_t end = text.find('\r', start);
  out = text.substr(start, end == std::string::npos ? std::string::npos : end - start).c_str();
  return static_cast<int>(start);
}

void CTextHandler::SetCaretPosition(CGraphContext* context, int hide) {
  HWND window = context ? context->m_hWnd : nullptr;
  auto removeCaret = [&] {
    // The flag keeps hiding and destroying in step with the one CreateCaret below.
    if (!m_bCaretShown) return;
    HideCaret(window);
    DestroyCaret();
    m_bCaretShown = 0;
  };
  if (hide || !window || !m_pObject) {
    removeCaret();
    return;
  }
  const POINT origin = m_pObject->GetPosition();
  CString line;
  const int start = GetTextLine(line, GetCurrentLine());
  const int column = std::clamp(m_nCaret - start, 0, line.GetLength());
  ViewDC view(context, m_pFont);
  LOGFONT font{};
  if (m_pFont) GetLogFontFromHandle(&font, *m_pFont);
  const int h = std::abs(font.lfHeight);
  int x = 0;
  // Right-aligned text is measured backwards from the edge, by the width of what follows the
  // caret. Centred text starts half its width left of the middle: in a rectangle 205 wide, with a
  // line of 80 and 30 of it before the caret, x is 100 + 30 - 40 = 90 from the left.
  if (m_nMode & kTextRight)
    x = origin.x + m_Rect.right -
        Width(view.dc, static_cast<const char*>(line) + column, line.GetLength() - column) - 5;
  else if (m_nMode & kTextCentred)
    x = origin.x + m_Rect.left + (m_Rect.right - m_Rect.left - 5) / 2 + Width(view.dc, line, column) -
        Width(view.dc, line, line.GetLength()) / 2;
  else
    x = origin.x + m_Rect.left + Width(view.dc, line, column);
  // The caret and two corners of the text rectangle are converted together, so that the tests
  // below compare device units with the client area.
  POINT at[3] = {{x, origin.y + m_Rect.top + (GetCurrentLine() - 1) * h},
                 {origin.x + m_Rect.left, origin.y + m_Rect.top},
                 {origin.x + m_Rect.right, origin.y + m_Rect.bottom}};
  LPtoDPEx(&view.dc, at, 3, context->m_nZoom, context->m_nXOrigin, context->m_nYOrigin, 0);
  RECT client{}, text{at[1].x, at[1].y, at[2].x, at[2].y};
  GetClientRect(window, &client);
  if (!PtInRect(&client, at[0]) || !PtInRect(&text, at[0])) {
    removeCaret();
    return;
  }
  // The size is set only on creation, so a new zoom or font shows in the caret only after it has
  // been removed once. The minimums of 1 and 4 keep it visible at a small zoom.
  if (!m_bCaretShown) {
    TEXTMETRIC metrics{};
    view.dc.GetTextMetrics(&metrics);
    POINT size[2] = {{0, 0}, {metrics.tmAveCharWidth / 6, h}};
    LPtoDPEx(&view.dc, size, 2, context->m_nZoom, 0, 0, 0);
    CreateCaret(window, nullptr, std::max(1, static_cast<int>(size[1].x - size[0].x)),
                std::max(4, static_cast<int>(size[1].y - size[0].y)));
    SetCaretPos(at[0].x - 1, at[0].y);
    ShowCaret(window);
    m_bCaretShown = 1;
  }
  SetCaretPos(at[0].x - 1, at[0].y);
}

void CTextHandler::Redraw(CGraphContext* context) {
  if (!context || !context->m_hWnd || !m_pObject) return;
  ViewDC view(context, nullptr);
  const POINT origin = m_pObject->GetPosition();
  const int printing = m_pObject->m_pGraphList ? m_pObject->m_pGraphList->m_bPrinting : 0;
  // Draw works in object coordinates, so the origin moves to the object first and the viewport is
  // put back afterwards.
  if (SetObjectOrg(&view.dc, origin.x, origin.y, context->m_nZoom, context->m_nXOrigin, context->m_nYOrigin,
                   printing)) {
    Draw(context, &view.dc, 1, 0, 0);
    view.dc.SetViewportOrg(0, 0);
  }
}

void CTextHandler::InKey(CGraphContext* context, unsigned message, unsigned key, unsigned, unsigned) {
  // Without the text right every key is refused with a beep, caret movement included.
  if (m_pObject && !(m_pObject->GetAccessRights() & kRightText)) {
    MessageBeep(0);
    return;
  }
  // Keys work on local copies of text and caret; the members stay as they were until the end, so
  // GetCurrentLine still answers for the old caret.
  std::string text(static_cast<const char*>(m_Text), m_Text.GetLength());
  const int length = static_cast<int>(text.size());
  int caret = std::clamp(m_nCaret, 0, length);
  const int before = caret;
  bool edited = false;
  const bool ctrl = GetKeyState(VK_CONTROL) < 0;
  // Moves the caret to the same width on line `target`.
  auto toLine = [&](int target) {
    CString line, other;
    const int start = GetTextLine(line, GetCurrentLine());
    ViewDC view(context, m_pFont);
    const int x = Width(view.dc, line, caret - start);
    const int otherStart = GetTextLine(other, target);
    caret = otherStart + LargestCount(view.dc, other, [&](int width) { return width < x; });
  };
  if (message == kKeyDown) {
    switch (key) {
      case VK_BACK:
        if (caret > 0) {
          text.erase(--caret, 1);
          edited = true;
        }
        break;
      case VK_RETURN:
        if (m_nMode & kTextMultiLine) {
          text.insert(caret++, 1, '\r');
          edited = true;
        }
        break;
      case VK_END:
        if (ctrl) {
          caret = length;
        } else {
          const size_t end = text.find('\r', caret);
          caret = end == std::string::npos ? length : static_cast<int>(end);
        }
        break;
      case VK_HOME:
        if (ctrl) {
          caret = 0;
        } else {
          // At offset 0 the search must be skipped: -1 would turn into npos and rfind would look
          // through the whole text.
          const size_t start = caret > 0 ? text.rfind('\r', caret - 1) : std::string::npos;
          caret = start == std::string::npos ? 0 : static_cast<int>(start) + 1;
        }
        break;
      case VK_LEFT:
        if (caret > 0) {
          if (ctrl) {
            // Goes to the start of a word: in "ab cd" from 5 to 3, then to 0.
            do --caret;
            while (caret > 0 && !BelowExclamation(text[caret - 1]));
          } else {
            --caret;
          }
        }
        break;
      case VK_RIGHT:
        if (caret < length) {
          if (ctrl) {
            // The caret steps in the test itself, so it ends just after the break character: in
            // "ab cd" from 0 to 3.
            while (caret < length && !BelowExclamation(text[caret++])) {
            }
          } else {
            ++caret;
          }
        }
        break;
      case VK_UP:
        if (GetCurrentLine() >= 2) toLine(GetCurrentLine() - 1);
        break;
      case VK_DOWN:
        if (GetCurrentLine() < GetLineCount()) toLine(GetCurrentLine() + 1);
        break;
      case VK_DELETE:
        if (caret < length) {
          text.erase(caret, 1);
          edited = true;
        }
        break;
      default:
        return;
    }
  } else if (message == kChar) {
    // Braces would break the object record.
    if (key < 32 || key == '{' || key == '}' || key > 255) return;
    // Codes below 32 have been dropped, so the character message that follows Backspace or Enter
    // does not repeat what the key-down message did.
    text.insert(caret++, 1, static_cast<char>(key));
    edited = true;
  } else {
    return;
  }
  if (edited) {
    m_Text = text.c_str();
    // Deleting forward leaves the caret where it was, so an edit is redrawn without comparing the
    // offsets.
    m_nCaret = caret;
    Redraw(context);
  } else if (caret == before) {
    return;
  }
  m_nCaret = caret;
  SetCaretPosition(context, 0);
}

void CTextHandler::Draw(CGraphContext* context, CDC* dc, int mode, int dx, int dy) {
  if (!dc || mode < 1 || mode > 7) return;
  HWND window = context ? context->m_hWnd : nullptr;
  // The caret is hidden while its pixels may be painted over; HideCaret calls add up, so the
  // ShowCaret at the end has to match this one.
  if (m_bCaretShown) HideCaret(window);
  RECT r = m_Rect;
  if (mode == 7) OffsetRect(&r, dx, dy);
  // Modes 3 and 4 only invert the outline, so drawing it a second time removes it.
  if (mode == 3 || mode == 4) {
    const int rop = dc->SetROP2(R2_NOT);
    HGDIOBJ pen = dc->SelectObject(GetStockObject(BLACK_PEN));
    HGDIOBJ brush = dc->SelectObject(GetStockObject(NULL_BRUSH));
    dc->Rectangle(&r);
    dc->SelectObject(brush);
    dc->SelectObject(pen);
    dc->SetROP2(rop);
  } else {
    const bool erase = mode == 2 || mode == 6;
    const bool printing = m_pObject && m_pObject->m_pGraphList && m_pObject->m_pGraphList->m_bPrinting;
    COLORREF background = printing && m_BkColor == GetWhiteColor() ? 0xFFFFFF : m_BkColor;
    COLORREF foreground = m_TextColor;
    if (erase) {
      FillRect(dc->m_hDC, &r, GetWhiteBrush());
      background = foreground = GetWhiteColor();
    } else if (m_nBkMode == 1) {
      // Mode 1 is GDI's TRANSPARENT: the rectangle is filled here and the letters go on top
      // without a background of their own.
      FillRect(dc->m_hDC, &r, GetGDIBrush(background, 0, 0));
    }
    HGDIOBJ oldFont = m_pFont && *m_pFont ? dc->SelectObject(*m_pFont) : nullptr;
    const int oldMode = dc->SetBkMode(m_nBkMode);
    const COLORREF oldText = dc->SetTextColor(foreground);
    const COLORREF oldBk = dc->SetBkColor(background);
    LOGFONT font{};
    if (m_pFont) GetLogFontFromHandle(&font, *m_pFont);
    const int h = std::abs(font.lfHeight);
    const int right = r.right - 5, area = right - r.left;
    for (int n = 1; n <= GetLineCount(); ++n) {
      const int top = r.top + (n - 1) * h;
      // A line that does not fit whole is left out: with a height of 16 and a rectangle 40 high,
      // two lines are drawn. Erasing does not stop there.
      if (!erase && top + h > r.bottom) break;
      CString whole;
      GetTextLine(whole, n);
      const char* line = whole;
      int first = 0, count = whole.GetLength();
      const int full = Width(*dc, line, count);
      int x = r.left;
      if (m_nMode & kTextRight) {
        while (count > 0 && Width(*dc, line + first, count) > area) ++first, --count;
        x = right - Width(*dc, line + first, count);
      } else if (m_nMode & kTextCentred) {
        // A line that is too wide loses half the excess in front, and the loop below cuts the end.
        // In a rectangle 110 wide, 14 characters of 10 units give half = 20, so the first two go,
        // x lands on the left edge and ten characters remain.
        if (full > area - 5) {
          const int half = (full - (area - 5)) / 2;
          while (count > 0 && Width(*dc, line, first) < half) ++first, --count;
        }
        x = r.left + (right - r.left - full - 5) / 2 + Width(*dc, line, first);
      }
      while (count > 0 && x + Width(*dc, line + first, count) > right) --count;
      if (count > 0) dc->TextOut(x, top, line + first, count);
    }
    dc->SetBkColor(oldBk);
    dc->SetTextColor(oldText);
    dc->SetBkMode(oldMode);
    if (oldFont) dc->SelectObject(oldFont);
  }
  if (m_bCaretShown) ShowCaret(window);
}

void CTextHandler::MouseClick(CGraphContext* context, POINT p) {
  if (!context || !m_pObject) return;
  ViewDC view(context, m_pFont);
  DPtoLPEx(&view.dc, &p, 1, context->m_nZoom, context->m_nXOrigin, context->m_nYOrigin, 0);
  const POINT origin = m_pObject->GetPosition();
  const POINT o{origin.x + m_Rect.left, origin.y + m_Rect.top};
  LOGFONT font{};
  if (m_pFont) GetLogFontFromHandle(&font, *m_pFont);
  // At least 1, because the click's height is divided by it and without a font it would be 0.
  const int h = std::max(1, std::abs(static_cast<int>(font.lfHeight)));
  const int dx = p.x - o.x;
  CString line;
  const int start = GetTextLine(line, (p.y - o.y) / h + 1);
  int column = 0;
  if (m_nMode & kTextRight) {
    // r is the distance from the click to the right end of the text. The loop adds characters from
    // the end until they are wider than r: five characters of 10 units and r = 25 stop at i = 3, m
    // = 2, so column 3 leaves two characters after the caret.
    const int r = (m_Rect.right - m_Rect.left) - dx - 5;
    int m = line.GetLength(), i = 0;
    while (m > 0) {
      if (Width(view.dc, static_cast<const char*>(line) + m, i) > r) break;
      --m;
      ++i;
    }
    column = m + (i > 0 ? 1 : 0);
  } else if (m_nMode & kTextCentred) {
    const int offset = (m_Rect.right - m_Rect.left - 5) / 2 - Width(view.dc, line, line.GetLength()) / 2;
    column = LargestCount(view.dc, line, [&](int width) { return width <= dx - offset; });
  } else {
    // The caret goes in front of the character that was hit: with characters of 10 units, dx = 27
    // gives column 2.
    column = LargestCount(view.dc, line, [&](int width) { return width <= dx; });
  }
  m_nCaret = start + column;
  SetCaretPosition(context, 0);
}
