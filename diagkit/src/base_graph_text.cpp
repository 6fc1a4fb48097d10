// CBaseGraph: the text forms an object keeps in its record: drawing
// objects, break points and the two comments.
#include <diagkit/base_graph.h>
#include <gdikit/gdi_cache.h>
#include <gdikit/text_fields.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "hit_areas.h"

void CBaseGraph::SetGDIObjects(char* font, char* pen, char* brush) {
  // A text the cache cannot make an object of keeps the object's own, so
  // that what is written back reads the same.
  if (font) {
    HFONT* made = GetFontFromString(font);
    LOGFONT face{};
    if (made && *made) GetLogFontFromHandle(&face, *made);
    // A font without a face has no text form that reads back the same.
    if (made && face.lfFaceName[0]) m_pFont = made;
  }
  if (pen)
    if (HPEN made = GetPenFromString(pen)) m_hPen = made;
  if (brush) {
    HBRUSH made = GetBrushFromString(brush);
    if (made || std::strncmp(brush, "NULL", 4) == 0) m_hBrush = made;
  }
}

void CBaseGraph::GetGDIObjects(char* font, char* pen, char* brush) {
  if (font) {
    font[0] = '\0';
    if (m_pFont) GetFontStringFromHandle(font, *m_pFont);
  }
  if (pen) {
    pen[0] = '\0';
    GetPenStringFromHandle(pen, m_hPen);
  }
  if (brush) {
    if (m_hBrush)
      GetBrushStringFromHandle(brush, m_hBrush);
    else
      std::strcpy(brush, "NULL");
  }
}

void CBaseGraph::GetSelectPointList(char* out) {
  if (!out) return;
  if (!IsRelativeObject()) {
    std::strcpy(out, "0");
    return;
  }
  const int n = std::clamp(m_nBreakPoints, 0, kMaxBreakPoints);
  int used = std::snprintf(out, kSelectPointTextSize, "%d", n);
  for (int i = 1; i <= n; ++i)
    used +=
        std::snprintf(out + used, kSelectPointTextSize - used, ",%d,%d", BreakPoint(i).x, BreakPoint(i).y);
}

void CBaseGraph::SetSelectPointList(char* text) {
  if (!text) return;
  diagkit::NoteGeometryChangeOf(this);
  // Texts come from files and the clipboard: the count is kept to what the points can hold.
  const int n = std::clamp(std::atoi(text), 0, kMaxBreakPoints);
  std::string token(std::strlen(text) + 1, '\0');
  char comma[] = ",";
  for (int i = 1; i <= n; ++i) {
    GetSubString(token.data(), text, 2 * i, comma);
    BreakPoint(i).x = std::atoi(token.c_str());
    GetSubString(token.data(), text, 2 * i + 1, comma);
    BreakPoint(i).y = std::atoi(token.c_str());
  }
  m_nBreakPoints = n;
  if (n == 0 && m_pFirstObject && m_pFirstObject == m_pSecondObject) {
    RECT r{};
    m_pFirstObject->GetIncludingRect(&r);
    BreakPoint(1) = POINT{r.right + (r.right - r.left) / 2, r.top - (r.bottom - r.top) / 2};
    m_nBreakPoints = 1;
  }
}

namespace {

void Encode(std::string& out, const char* comment) {
  for (const char* p = comment; p && *p; ++p) {
    switch (*p) {
      case '\n':
        out += static_cast<char>(kCommentLf);
        break;
      case '\r':
        out += static_cast<char>(kCommentCr);
        break;
      case ';':
        out += static_cast<char>(kCommentSemicolon);
        break;
      default:
        out += *p;
    }
  }
  out += static_cast<char>(kCommentEnd);
}

// Reads one comment from `*p`: a new text (null when empty) in `*comment`.
// false, leaving `*comment` alone, when the end byte is missing.
bool Decode(const unsigned char*& p, char*& comment) {
  std::string text;
  for (; *p && *p != kCommentEnd; ++p) {
    char c = static_cast<char>(*p);
    if (*p == kCommentLf) c = '\n';
    if (*p == kCommentCr) c = '\r';
    if (*p == kCommentSemicolon) c = ';';
    if (static_cast<int>(text.size()) < kMaxReadComment) text += c;
  }
  if (*p != kCommentEnd) return false;
  ++p;
  delete[] comment;
  comment = nullptr;
  if (!text.empty()) {
    comment = new char[text.size() + 1];
    std::memcpy(comment, text.c_str(), text.size() + 1);
  }
  return true;
}

}  // namespace

char* CBaseGraph::GetCommentString(int index) {
  std::string out;
  if (index == -1 || index == 0) Encode(out, m_pComments[0]);
  if (index == -1 || index == 1) Encode(out, m_pComments[1]);
  char* text = new char[out.size() + 1];
  std::memcpy(text, out.c_str(), out.size() + 1);
  return text;
}

void CBaseGraph::SetCommentString(int index, char* text) {
  if (!text) return;
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  if (index == -1) {
    if (Decode(p, m_pComments[0])) Decode(p, m_pComments[1]);
  } else if (index == 0 || index == 1) {
    Decode(p, m_pComments[index]);
  }
}
