// Clipboard text of edit controls.
#include "edit_clipboard.h"

namespace winuser {

bool PutEditTextOnClipboard(HWND, const std::string&) { return false; }

bool TakeEditTextFromClipboard(HWND, std::string&) { return false; }

}  // namespace winuser
