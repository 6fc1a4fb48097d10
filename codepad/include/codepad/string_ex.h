// CStringEx: one line of a text zone, its text ending in one carriage
// return when the line closes a paragraph.
#pragma once

#include <codepad/codepad_export.h>
#include <mfc/string.h>

class CODEPAD_EXPORT CStringEx {
 public:
  CStringEx() = default;
  explicit CStringEx(LPCSTR text) : m_Text(text) {}
  CStringEx(const CStringEx& other) = default;
  CStringEx& operator=(const CStringEx& other) = default;

  // Releases the line.
  virtual ~CStringEx();
  // 1 when the text is not empty and ends with a carriage return.
  virtual int IsEnded();
  // Appends a carriage return to a line that is not ended.
  virtual void EnsureEnded();
  // Pads with spaces so that n characters stand before the line end.
  virtual void EnsureMinimumLength(int n);
  // Length without the line end and the blanks that end the text.
  virtual int GetVisibleLength();
  // Leading blanks and first word together (1 for a leading hyphen).
  virtual int GetFirstWordLength();
  // Inserts c before pos (at the end when pos is beyond it).
  virtual void InsertChar(int pos, char c);
  // Removes count characters from pos, keeping the line end when keepEnd.
  virtual void RemoveChar(int pos, int count, int keepEnd);
  // Moves the start of this line (a character, or the first word) to the end of `to`.
  virtual int TransferStart(CStringEx& to, int word);
  // Moves the end of this line (a character, or the last word) to the start of `to`.
  virtual int TransferEnd(CStringEx& to, int word);
  // Moves the blanks that begin this line to the end of `to`.
  virtual void TransferStartingSpaces(CStringEx& to);
  // A new[]-allocated text of per-line state that edits must keep, or null.
  virtual char* GetSpecificInfo();
  // Applies a text made by GetSpecificInfo; the base line ignores it.
  virtual void SetSpecificInfo(char* info);

  CString m_Text;
};

namespace codepad {

// Blank: space or tab.
inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }
// Word separator of the soft wrap and the word transfers.
inline bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == '-'; }
// Word character of double clicks and word moves.
inline bool IsWordChar(char c) {
  auto u = static_cast<unsigned char>(c);
  return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' || u == '@' ||
         u == '#' || u >= 128;
}

}  // namespace codepad
