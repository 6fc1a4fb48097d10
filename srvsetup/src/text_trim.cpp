// Blank trimming in place.
#include "text_trim.h"

#include <cstring>

namespace srvsetup {

// Strips space characters, not tabs or line ends, from buffers and MFC strings; a text of blanks
// alone becomes empty.
char* TrimRight(char* text) {
  size_t length = std::strlen(text);
  while (length > 0 && text[length - 1] == ' ') --length;
  text[length] = '\0';
  return text;
}

char* TrimLeft(char* text) {
  size_t blanks = 0;
  while (text[blanks] == ' ') ++blanks;
  // The ranges can overlap, hence memmove; + 1 carries the terminating NUL, so two blanks before
  // "ab" move 3 bytes.
  if (blanks) std::memmove(text, text + blanks, std::strlen(text + blanks) + 1);
  return text;
}

CString& TrimRight(CString& text) {
  int length = text.GetLength();
  while (length > 0 && text[length - 1] == ' ') --length;
  text = text.Left(length);
  return text;
}

CString& TrimLeft(CString& text) {
  int blanks = 0;
  while (blanks < text.GetLength() && text[blanks] == ' ') ++blanks;
  text = text.Mid(blanks);
  return text;
}

}  // namespace srvsetup
