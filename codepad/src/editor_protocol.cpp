// CEditor's edit-control protocol: the text and selection messages and the
// public methods, each a thin call on the zone.
#include <codepad/editor.h>
#include <win/user.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// Answers the edit-control messages and the matching public calls by converting their arguments
// and handing them to m_Zone, which holds the text, the selection and the undo list. The handlers
// share their work with the public methods or call the zone directly, and no text is kept here.
// Whole-text reads and length queries pass kCrLf alike, so that a length asked for first fits the
// text fetched afterwards. Undo, Redo, SetWindowTextA and ReplaceSel hold m_HandlerDepth raised
// for as long as the zone works.
constexpr WORD kCrLf = 2;

// Characters of a line with its line end, 0 when it does not exist.
int LengthOf(CTextZone* zone, int line) {
  // The range test comes first, so GetLine is not asked for a line outside the text; callers take
  // the 0 as a sign to skip their own lookup.
  CStringEx* l = line >= 0 && line < zone->GetLineCount() ? zone->GetLine(line) : nullptr;
  return l ? l->m_Text.GetLength() : 0;
}

}  // namespace

// ---- messages -------------------------------------------------------------

LRESULT CEditor::OnSetText(WPARAM, LPARAM lParam) {
  if (lParam) SetWindowTextA(reinterpret_cast<LPCSTR>(lParam));
  return 0;
}

LRESULT CEditor::OnGetText(WPARAM wParam, LPARAM lParam) {
  auto* buffer = reinterpret_cast<char*>(lParam);
  // WPARAM is unsigned, so it is capped before the cast: 0xFFFFFFFF becomes 0x7FFFFFFF and not -1,
  // which the next test would refuse.
  int size = static_cast<int>(std::min<WPARAM>(wParam, 0x7FFFFFFF));
  if (!buffer || size <= 0) return 0;
  m_Zone->GetText(buffer, size, kCrLf);
  // Counts what was written, not the length of the whole text, and so relies on the zone having
  // ended the buffer with a zero.
  return static_cast<LRESULT>(std::strlen(buffer));
}

LRESULT CEditor::OnGetTextLength(WPARAM, LPARAM) { return m_Zone->GetTextLength(kCrLf); }

LRESULT CEditor::OnGetSel(WPARAM, LPARAM) { return static_cast<LRESULT>(GetSel()); }

LRESULT CEditor::OnSetSel(WPARAM, LPARAM lParam) {
  m_Zone->SetSelection(LOWORD(lParam), HIWORD(lParam), 0, 0, 1, 1);
  return 0;
}

LRESULT CEditor::OnGetModify(WPARAM, LPARAM) { return m_Zone->GetModify(); }

LRESULT CEditor::OnSetModify(WPARAM wParam, LPARAM) {
  m_Zone->SetModify(wParam ? 1 : 0);
  return 0;
}

LRESULT CEditor::OnGetLineCount(WPARAM, LPARAM) { return GetLineCount(); }

LRESULT CEditor::OnLineIndex(WPARAM wParam, LPARAM) { return LineIndex(static_cast<int>(wParam)); }

LRESULT CEditor::OnLineLength(WPARAM wParam, LPARAM) { return LineLength(static_cast<int>(wParam)); }

LRESULT CEditor::OnReplaceSel(WPARAM, LPARAM lParam) {
  if (lParam) ReplaceSel(reinterpret_cast<LPCSTR>(lParam));
  return 0;
}

LRESULT CEditor::OnGetLine(WPARAM wParam, LPARAM lParam) {
  auto* buffer = reinterpret_cast<char*>(lParam);
  if (!buffer) return 0;
  // The buffer's first word holds its size in characters.
  WORD size = 0;
  // The size has to be read before the line overwrites it, and memcpy is used because a char
  // buffer need not be aligned for a WORD.
  std::memcpy(&size, buffer, sizeof size);
  if (size == 0) return 0;
  int line = static_cast<int>(wParam);
  int length = LengthOf(m_Zone, line);
  int copied = std::min<int>(length, size);
  if (copied > 0) std::memcpy(buffer, static_cast<const char*>(m_Zone->GetLine(line)->m_Text), copied);
  // A zero is added only when there is room. With size 10, a line of 4 characters gets a zero at
  // index 4, while a line of 10 fills the buffer and has none; the caller must go by the returned
  // count.
  if (copied < size) buffer[copied] = '\0';
  return copied;
}

LRESULT CEditor::OnLimitText(WPARAM wParam, LPARAM) {
  LimitText(static_cast<int>(std::min<WPARAM>(wParam, 0x7FFFFFFF)));
  return 0;
}

LRESULT CEditor::OnCanUndo(WPARAM, LPARAM) { return CanUndo(); }

LRESULT CEditor::OnUndo(WPARAM, LPARAM) { return Undo(); }

LRESULT CEditor::OnLineFromChar(WPARAM wParam, LPARAM) {
  return m_Zone->LineFromChar(static_cast<int32_t>(wParam), 0);
}

LRESULT CEditor::OnSetTabStops(WPARAM wParam, LPARAM lParam) {
  // Only a single uniform tab width is supported; any other count of stops returns 0 and leaves
  // the width as it was.
  if (wParam != 1 || !lParam) return 0;
  m_Zone->SetTabWidth(*reinterpret_cast<const int*>(lParam));
  return 1;
}

LRESULT CEditor::OnEmptyUndoBuffer(WPARAM, LPARAM) {
  m_Zone->FreeAllOperations();
  return 0;
}

LRESULT CEditor::OnGetFirstVisibleLine(WPARAM, LPARAM) {
  // Rounds down to a whole line: offset 50 with line height 16 gives 3. The max keeps a height of
  // 0 from dividing by zero.
  return m_Zone->GetVScrollOffset() / std::max(1, m_Zone->m_LineHeight);
}

LRESULT CEditor::OnSetReadOnly(WPARAM wParam, LPARAM) {
  m_Zone->SetReadOnly(wParam ? 1 : 0);
  return 0;
}

// ---- public methods -------------------------------------------------------

int CEditor::Cut() { return m_Zone->Cut(); }
int CEditor::Copy() { return m_Zone->Copy(); }
int CEditor::Paste() { return m_Zone->Paste(); }

int CEditor::Undo() {
  // A counter, not a flag, so nested calls work; each path that raises it must lower it again. The
  // result is 1 whether or not there was a step to undo, so ask CanUndo beforehand.
  ++m_HandlerDepth;
  m_Zone->Undo();
  --m_HandlerDepth;
  return 1;
}

int CEditor::Redo() {
  ++m_HandlerDepth;
  m_Zone->Redo();
  --m_HandlerDepth;
  return 1;
}

BOOL CEditor::CanUndo() { return m_Zone->GetUndoType() != 0; }

int CEditor::GetLineCount() { return m_Zone->GetLineCount(); }

BOOL CEditor::GetModify() { return m_Zone->GetModify(); }

void CEditor::SetModify(BOOL modified) { m_Zone->SetModify(modified ? 1 : 0); }

DWORD CEditor::GetSel() {
  int start = 0, end = 0;
  GetSel(start, end);
  // Each end keeps only its low 16 bits, so 70000 comes out as 4464; the overload with two ints
  // carries the full positions.
  return MAKELONG(static_cast<WORD>(start), static_cast<WORD>(end));
}

void CEditor::GetSel(int& start, int& end) {
  int32_t s = 0, e = 0;
  // Form 1 reports both ends as plain character offsets, so the two line-character outputs are not
  // needed.
  m_Zone->GetSelection(&s, &e, nullptr, nullptr, 1);
  start = s;
  end = e;
}

int CEditor::GetLine(int line, LPSTR buffer, int size) {
  if (!buffer || size < 1) return 0;
  // One place is kept for the zero, so unlike OnGetLine the result is terminated every time; a
  // missing line gives an empty string.
  int copied = std::min(LengthOf(m_Zone, line), size - 1);
  if (copied > 0) std::memcpy(buffer, static_cast<const char*>(m_Zone->GetLine(line)->m_Text), copied);
  buffer[copied] = '\0';
  return copied;
}

void CEditor::SetSel(DWORD selection, BOOL noScroll) {
  // The start is in the low word and the end in the high word: 0x00050002 selects from 2 to 5.
  SetSel(LOWORD(selection), HIWORD(selection), noScroll);
}

void CEditor::SetSel(int start, int end, BOOL noScroll) {
  m_Zone->SetSelection(start, end, 0, 0, 1, noScroll ? 0 : 1);
  // With noScroll the zone was told not to redraw, so the changed highlight has to be painted
  // here.
  if (noScroll) m_Zone->RedrawTextZone();
}

BOOL CEditor::SetTabStops(const int& width) {
  // Only 0 is refused. Negative widths pass through to the zone, and CEditorView::OnCreate uses
  // one itself.
  if (width == 0) return FALSE;
  m_Zone->SetTabWidth(width);
  return TRUE;
}

int CEditor::LineLength(int line) { return LengthOf(m_Zone, line); }

void CEditor::Clear() {
  m_Zone->SetSelection(0, -1, 0, 0, 1, 0);
  // Deleting through the Delete key takes the path of TypeBackOrDelete, so a read-only zone keeps
  // its text and the removal is registered for undo.
  m_Zone->HandleKeyDown(VK_DELETE, 1, 0);
}

BOOL CEditor::SetReadOnly(BOOL readOnly) {
  m_Zone->SetReadOnly(readOnly ? 1 : 0);
  return TRUE;
}

int CEditor::GetFirstVisibleLine() {
  return std::max(0, static_cast<int>(m_Zone->GetVScrollOffset() / std::max(1, m_Zone->m_LineHeight)));
}

void CEditor::SetWindowTextA(LPCSTR text) {
  if (!text) return;
  ++m_HandlerDepth;
  m_Zone->SetText(text);
  --m_HandlerDepth;
}

int CEditor::GetWindowTextA(LPSTR buffer, int size) {
  if (buffer && size > 0) m_Zone->GetText(buffer, size, kCrLf);
  // Returns the full length even when the buffer was too small or null, so a first call can
  // measure.
  return m_Zone->GetTextLength(kCrLf);
}

void CEditor::GetWindowTextA(CString& text) {
  // The cap leaves room for the terminating zero: length + 1 still fits in an int32_t.
  int32_t length = std::min<int32_t>(m_Zone->GetTextLength(kCrLf), 2147483646);
  std::string buffer(static_cast<size_t>(length) + 1, '\0');
  m_Zone->GetText(buffer.data(), length + 1, kCrLf);
  text = CString(buffer.c_str(), length);
}

int CEditor::GetWindowTextLengthA() { return m_Zone->GetTextLength(kCrLf); }

int16_t CEditor::GetSelection(int32_t* start, int32_t* end, int* startChar, int* endChar, int16_t form) {
  return m_Zone->GetSelection(start, end, startChar, endChar, form);
}

void CEditor::SetSelection(int32_t start, int32_t end, int startChar, int endChar, int16_t mode, int redraw) {
  m_Zone->SetSelection(start, end, startChar, endChar, mode, redraw);
}

void CEditor::LimitText(int maxLength) { m_Zone->SetMaxLength(maxLength); }

int CEditor::LineFromChar(int offset) { return m_Zone->LineFromChar(offset, 0); }

int CEditor::LineIndex(int line) { return m_Zone->LineIndex(line); }

void CEditor::ReplaceSel(LPCSTR text) {
  if (!text) return;
  ++m_HandlerDepth;
  // The modified flag is put back after the insertion, so a replacement does not by itself mark
  // the text as changed. An empty string is allowed and just deletes the selection.
  int wasModified = m_Zone->GetModify();
  m_Zone->InsertText(text, 0, 1, 1);
  m_Zone->SetModify(wasModified);
  --m_HandlerDepth;
}

void CEditor::SetSelectionMode(int16_t mode) { m_Zone->SetSelectionMode(mode); }
