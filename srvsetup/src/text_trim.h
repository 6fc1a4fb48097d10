// Blank trimming of texts in place, for plain buffers and MFC strings.
#pragma once

#include <mfc/string.h>

namespace srvsetup {

// Removes the trailing blanks of `text` in place; returns `text`.
char* TrimRight(char* text);
// Removes the leading blanks of `text`, moving the rest to the front.
char* TrimLeft(char* text);
// The same on an MFC string.
CString& TrimRight(CString& text);
CString& TrimLeft(CString& text);

}  // namespace srvsetup
