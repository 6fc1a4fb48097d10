// How edit controls exchange text with the clipboard (CF_TEXT).
#pragma once

#include <win/user.h>

#include <string>

namespace winuser {

// Puts `text` on the clipboard as CF_TEXT, owned by `edit`; false when the
// clipboard refuses.
bool PutEditTextOnClipboard(HWND edit, const std::string& text);
// The CF_TEXT of the clipboard; false when there is none.
bool TakeEditTextFromClipboard(HWND edit, std::string& text);

}  // namespace winuser
