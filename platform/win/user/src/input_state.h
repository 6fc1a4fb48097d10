// Keyboard state, focus, activation, capture, caret and cursor of the
// windows part.
#pragma once

#include <win/user.h>

namespace winuser {

// Brings the key state of GetKeyState up to a keyboard message just read.
void NoteKeyMessageRead(const MSG& msg);
// Sets the current (asynchronous) state of a key.
void SetAsyncKey(int key, bool down);
// Posts a message to the window's thread (lock not needed).
bool PostToThread(DWORD threadId, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Posts a message ahead of the keyboard and mouse input still queued, as posted messages are read
// before input (the characters TranslateMessage makes come before the next key).
bool PostAheadOfInput(DWORD threadId, HWND window, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace winuser
