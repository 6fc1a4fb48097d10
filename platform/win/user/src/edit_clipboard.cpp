// Clipboard text of edit controls: a moveable global block of CF_TEXT.
#include "edit_clipboard.h"

#include <win/clipboard.h>
#include <win/kernel.h>

#include <cstring>

namespace winuser {

// Copies edit text into a moveable global block for the clipboard and reads it back as a byte
// string, opening the clipboard on behalf of the edit window for each transfer and closing it
// before returning.
bool PutEditTextOnClipboard(HWND edit, const std::string& text) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, text.size() + 1);
  if (!block) return false;
  auto* bytes = static_cast<char*>(GlobalLock(block));
  if (!bytes) {
    GlobalFree(block);
    return false;
  }
  std::memcpy(bytes, text.c_str(), text.size() + 1);
  GlobalUnlock(block);
  bool handed = false;
  if (OpenClipboard(edit)) {
    // The clipboard has to be emptied first, which makes this window its owner; once
    // SetClipboardData succeeds, the block belongs to the system.
    handed = EmptyClipboard() && SetClipboardData(CF_TEXT, block);
    CloseClipboard();
  }
  if (!handed) GlobalFree(block);  // a refused block stays ours
  return handed;
}

bool TakeEditTextFromClipboard(HWND edit, std::string& text) {
  if (!OpenClipboard(edit)) return false;
  bool found = false;
  if (HANDLE block = GetClipboardData(CF_TEXT)) {
    const auto* bytes = static_cast<const char*>(GlobalLock(static_cast<HGLOBAL>(block)));
    if (bytes) {
      // GlobalSize bounds the search, so a block without a terminating zero is read no further
      // than its end.
      text.assign(bytes, strnlen(bytes, GlobalSize(static_cast<HGLOBAL>(block))));
      GlobalUnlock(static_cast<HGLOBAL>(block));
      found = true;
    }
  }
  CloseClipboard();
  return found;
}

}  // namespace winuser
