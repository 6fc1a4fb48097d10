// Dialog functions over controls: checks of buttons and radio groups, and
// numbers in control texts.
#include <climits>
#include <cstdint>
#include <string>

#include "control_support.h"

using namespace winuser;

// Dialog functions that find a control by its id and then work through messages or its text. Check
// states are kept by the buttons themselves, reached with BM_SETCHECK and BM_GETCHECK. Numbers are
// converted to and from the control's text, and the integer reader reports success through
// `translated`, since 0 is also a valid number.
extern "C" BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
  HWND button = GetDlgItem(dialog, id);
  if (!button) return FALSE;
  SendMessage(button, BM_SETCHECK, check, 0);
  return TRUE;
}

extern "C" UINT IsDlgButtonChecked(HWND dialog, int id) {
  HWND button = GetDlgItem(dialog, id);
  return button ? static_cast<UINT>(SendMessage(button, BM_GETCHECK, 0, 0)) : 0;
}

// With ids 10 to 12 and `check` 11, 10 and 12 are cleared and 11 is set. If no child matches
// `check`, the range is still cleared and the result is FALSE.
extern "C" BOOL CheckRadioButton(HWND dialog, int first, int last, int check) {
  if (!IsWindow(dialog) || first > last) return FALSE;
  bool found = false;
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    const int id = GetDlgCtrlID(child);
    if (id < first || id > last) continue;
    SendMessage(child, BM_SETCHECK, id == check ? BST_CHECKED : BST_UNCHECKED, 0);
    found = found || id == check;
  }
  return found ? TRUE : FALSE;
}

extern "C" UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
  if (translated) *translated = FALSE;
  HWND control = GetDlgItem(dialog, id);
  if (!control) return 0;
  const std::string text = ControlText(control);
  size_t at = text.find_first_not_of(' ');
  if (at == std::string::npos) return 0;
  bool negative = false;
  if (isSigned && text[at] == '-') {
    negative = true;
    ++at;
  }
  const size_t digits = at;
  uint64_t value = 0;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
    value = value * 10 + static_cast<uint64_t>(text[at] - '0');
    // Checked after each digit, so `value` stays far below what 64 bits hold, however long the
    // text is.
    if (value > UINT_MAX) return 0;
  }
  if (at == digits || text.find_first_not_of(' ', at) != std::string::npos) return 0;
  // "-2147483648" passes, while "2147483648" is refused when signed.
  if (isSigned && value > (negative ? uint64_t{1} << 31 : static_cast<uint64_t>(INT_MAX))) return 0;
  if (translated) *translated = TRUE;
  return negative ? static_cast<UINT>(-static_cast<int64_t>(value)) : static_cast<UINT>(value);
}

extern "C" BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
  const std::string text = isSigned ? std::to_string(static_cast<int>(value)) : std::to_string(value);
  return SetDlgItemText(dialog, id, text.c_str());
}
