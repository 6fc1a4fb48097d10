// Characters from key messages, and registered message numbers.
#include <strings.h>

#include <map>

#include "input_state.h"
#include "user_state.h"

namespace {

// The character a key gives with a US layout, 0 for none.
char CharacterOf(int key, bool shift, bool control) {
  // Letters come first because they are the only keys that give a character with control: control
  // and C give 3, from 'C' - 'A' + 1. Without control the same key gives 'c', or 'C' with shift.
  if (key >= 'A' && key <= 'Z') {
    if (control) return static_cast<char>(key - 'A' + 1);
    return static_cast<char>(shift ? key : key - 'A' + 'a');
  }
  if (control) return 0;
  static const char digits[] = "0123456789";
  static const char shifted[] = ")!@#$%^&*(";
  // The key's distance from '0' picks the character, so both strings must stay in digit order:
  // shift and 2 give shifted[2], which is '@'.
  if (key >= '0' && key <= '9') return shift ? shifted[key - '0'] : digits[key - '0'];
  if (key >= VK_NUMPAD0 && key <= VK_NUMPAD0 + 9) return static_cast<char>('0' + key - VK_NUMPAD0);
  switch (key) {
    case VK_SPACE:
      return ' ';
    case VK_RETURN:
      return '\r';
    case VK_BACK:
      return '\b';
    case VK_TAB:
      return '\t';
    case VK_ESCAPE:
      return 0x1B;
    case VK_MULTIPLY:
      return '*';
    case VK_ADD:
      return '+';
    case VK_SUBTRACT:
      return '-';
    case VK_DECIMAL:
      return '.';
    case VK_DIVIDE:
      return '/';
    case 0xBA:
      return shift ? ':' : ';';
    case 0xBB:
      return shift ? '+' : '=';
    case 0xBC:
      return shift ? '<' : ',';
    case 0xBD:
      return shift ? '_' : '-';
    case 0xBE:
      return shift ? '>' : '.';
    case 0xBF:
      return shift ? '?' : '/';
    case 0xC0:
      return shift ? '~' : '`';
    case 0xDB:
      return shift ? '{' : '[';
    case 0xDC:
      return shift ? '|' : '\\';
    case 0xDD:
      return shift ? '}' : ']';
    case 0xDE:
      return shift ? '"' : '\'';
    default:
      return 0;
  }
}

}  // namespace

extern "C" BOOL TranslateMessage(const MSG* msg) {
  if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
  // A display back end puts the character it knows into the scan-code byte.
  char ch = static_cast<char>((msg->lParam >> 16) & 0xFF);
  if (!ch) {
    // GetKeyState follows the messages already read, so the modifiers are those at the time of
    // this key press and not those held now.
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    const bool control = GetKeyState(VK_CONTROL) < 0;
    ch = CharacterOf(static_cast<int>(msg->wParam), shift, control);
  }
  if (!ch) return FALSE;
  const UINT message = msg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
  // A message without a window goes back to the calling thread. A window that no longer exists has
  // thread 0, and nothing is posted.
  const DWORD thread = msg->hwnd ? GetWindowThreadProcessId(msg->hwnd, nullptr) : GetCurrentThreadId();
  if (!thread) return FALSE;
  // The cast to BYTE prevents sign extension where char is signed: 0xE9 is posted as 0xE9 and not
  // as a huge number.
  return winuser::PostAheadOfInput(thread, msg->hwnd, message, static_cast<BYTE>(ch), msg->lParam);
}

extern "C" UINT RegisterWindowMessage(LPCSTR name) {
  if (!name || !*name) return 0;
  winuser::Guard guard(winuser::Lock());
  // Names that differ only in case share one number.
  struct Less {
    bool operator()(const std::string& a, const std::string& b) const {
      return strcasecmp(a.c_str(), b.c_str()) < 0;
    }
  };
  static auto* numbers = new std::map<std::string, UINT, Less>;
  auto it = numbers->find(name);
  if (it != numbers->end()) return it->second;
  // Names are never removed, so the map's size gives the next free number: 0xC000 for the first
  // name, 0xC001 for the second. Once 0xFFFF is given out, new names get 0 while known ones are
  // still found above.
  const UINT number = 0xC000 + static_cast<UINT>(numbers->size());
  if (number > 0xFFFF) return 0;
  (*numbers)[name] = number;
  return number;
}
