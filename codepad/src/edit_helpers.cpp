// Steps shared by typing, the editing keys and insertion.
#include <codepad/text_zone.h>

// Opens a typing operation: deletes the selection and notes where typing starts; false (the
// operation closed) when the text has reached the line limit.
bool CTextZone::OpenTypedEdit() {
  StartRegister(1);
  DeleteSelection(0);
  if ((m_Style & codepad::kStyleSoftWrap) && m_SelectionMode != 2)
    m_SavedStartOffset = OffsetOf(m_SelStartLine, m_SelStartChar);
  m_SelRootLine = m_SelStartLine;
  m_SelRootChar = m_SelStartChar;
  if (GetLastLineIndex() >= codepad::LineLimit()) {
    OnTextTooLong();
    EndRegister();
    return false;
  }
  return true;
}

// The line object to type on, created on the line after the last; without soft wrap the line
// above first gets its line end (the root moving to the end of its old text).
CStringEx* CTextZone::LineToTypeOn(int line, int* firstChanged) {
  if (CStringEx* existing = line < m_LineCount ? GetLine(line) : nullptr) return existing;
  CStringEx* prev = line > 0 ? GetLine(line - 1) : nullptr;
  if (prev && !prev->IsEnded() && !(m_Style & codepad::kStyleSoftWrap)) {
    m_SelRootLine = line - 1;
    m_SelRootChar = prev->m_Text.GetLength();
    prev->EnsureEnded();
    if (m_MaxLength > 0) ++m_CurrentLength;
    if (firstChanged) *firstChanged = line - 1;
  }
  return InsertLine(line);
}

// Where re-wrapping after a change of `line` starts: at the soft line above it, or at the line
// itself when it was just created (the line above then closes its paragraph).
int CTextZone::RewrapFrom(int line, bool created) {
  CStringEx* prev = line > 0 ? GetLine(line - 1) : nullptr;
  if (!prev || prev->IsEnded()) return line;
  if (created) {
    prev->EnsureEnded();
    return line;
  }
  return line - 1;
}
