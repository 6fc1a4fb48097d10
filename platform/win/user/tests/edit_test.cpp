// Edit controls: typing and keys, selection, the text limit, read-only and
// password styles, multi-line lines, undo and notifications.
#include <win/clipboard.h>
#include <win/controls.h>
#include <win/kernel.h>

#include <algorithm>
#include <cstring>

#include "control_fixture.h"

using namespace winuser_test;

namespace {

using Edits = ControlTest;

// Each byte goes straight to the window procedure as its own WM_CHAR, so neither the queue nor key
// translation plays a part. The cast to unsigned char keeps a byte above 0x7F from being
// sign-extended into a huge WPARAM.
void Type(HWND edit, const std::string& keys) {
  for (char c : keys) SendMessage(edit, WM_CHAR, static_cast<unsigned char>(c), 0);
}

// Sends the key-down alone; no WM_CHAR follows it. Keys that edit by character, such as Backspace,
// therefore have to go through Type or a WM_CHAR instead.
void Press(HWND edit, int key) { SendMessage(edit, WM_KEYDOWN, static_cast<WPARAM>(key), 0); }

// Reads both ends through the pointers, because the return value of EM_GETSEL packs them into 16
// bits each and can't hold larger positions.
std::pair<DWORD, DWORD> Selection(HWND edit) {
  DWORD start = 0, end = 0;
  SendMessage(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  return {start, end};
}

TEST_F(Edits, TypingAndKeysEditTheText) {
  struct Case {
    const char* initial;
    // VK_BACK stands here without a minus because its value, 8, is also the backspace character.
    // -VK_SHIFT is special: it changes the key state and sends no message.
    std::vector<int> keys;  // > 0: a character, < 0: a key pressed
    const char* result;
  };
  const Case cases[] = {
      {"", {'a', 'b', 'c'}, "abc"},
      {"abc", {-VK_END, VK_BACK}, "ab"},
      {"abc", {-VK_HOME, -VK_DELETE}, "bc"},
      {"abc", {-VK_HOME, -VK_RIGHT, 'X'}, "aXbc"},
      {"one two", {-VK_END, -VK_SHIFT, -VK_HOME, 'z'}, "z"},  // Shift+Home selects back to the start
      {"abc", {-VK_HOME, VK_BACK}, "abc"},
  };
  for (const Case& c : cases) {
    HWND edit = Make("Edit", c.initial, WS_BORDER | ES_AUTOHSCROLL, 10, 10, 200, 24, 5);
    bool shift = false;
    for (int k : c.keys) {
      // Shift stays down for all the keys that follow in the case. In "one two", End puts the
      // caret at 7, Home with Shift held selects 0 to 7, and 'z' replaces the whole selection.
      if (k == -VK_SHIFT) {
        win::SetKeyDownForTesting(VK_SHIFT, shift = true);
      } else if (k < 0) {
        Press(edit, -k);
      } else {
        SendMessage(edit, WM_CHAR, static_cast<WPARAM>(k), 0);
      }
    }
    // The key state outlives the edit, so a Shift left down would turn the next case's Home or End
    // into a selection.
    if (shift) win::SetKeyDownForTesting(VK_SHIFT, false);
    EXPECT_EQ(Text(edit), c.result) << c.initial;
    DestroyWindow(edit);
  }
}

TEST_F(Edits, HasNoLimitUntilOneIsSetAndThenCutsWhatIsAdded) {
  HWND edit = Make("Edit", "", ES_MULTILINE, 10, 10, 200, 100, 6);
  // A length above 65535 also shows that the length isn't cut to 16 bits on its way back.
  const std::string big(100000, 'x');
  SendMessage(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(big.c_str()));
  EXPECT_EQ(GetWindowTextLength(edit), 100000);
  SetWindowText(edit, "");
  SendMessage(edit, EM_LIMITTEXT, 10, 0);
  EXPECT_EQ(SendMessage(edit, EM_GETLIMITTEXT, 0, 0), 10);
  // Ten of the twelve characters fit; 'A' and 'B' are refused, which must bring at least one
  // EN_MAXTEXT.
  Type(edit, "0123456789AB");
  EXPECT_EQ(Text(edit), "0123456789");
  const std::vector<WORD> codes = Notifications(6);
  EXPECT_NE(std::find(codes.begin(), codes.end(), EN_MAXTEXT), codes.end());
  // The selected "01" goes first, which leaves 8 characters and room for 2 under the limit of 10.
  // Only "ab" of "abcdef" is therefore inserted.
  SendMessage(edit, EM_SETSEL, 0, 2);
  SendMessage(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>("abcdef"));
  EXPECT_EQ(Text(edit), "ab23456789");
}

TEST_F(Edits, ReadOnlyRefusesTypingButTakesReplaceSelection) {
  HWND edit = Make("Edit", "log", ES_MULTILINE | ES_READONLY, 10, 10, 200, 100, 7);
  // Characters and the Delete key reach the edit by different messages, so both routes are tried.
  Type(edit, "xyz");
  Press(edit, VK_DELETE);
  EXPECT_EQ(Text(edit), "log");
  SendMessage(edit, EM_SETSEL, 3, 3);
  SendMessage(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>("\r\nnext"));
  EXPECT_EQ(Text(edit), "log\r\nnext");
  EXPECT_EQ(SendMessage(edit, EM_SETREADONLY, FALSE, 0), TRUE);
  // The replacement left the caret behind the inserted text, at 3 + 2 + 4 = 9, so the character
  // lands at the end without a new EM_SETSEL.
  Type(edit, "!");
  EXPECT_EQ(Text(edit), "log\r\nnext!");
}

TEST_F(Edits, MultiLineEditAnswersLineQueriesWithinTheGivenSizes) {
  HWND edit = Make("Edit", "first\r\nsecond line\r\n\r\nlast", ES_MULTILINE, 10, 10, 200, 100, 8);
  EXPECT_EQ(SendMessage(edit, EM_GETLINECOUNT, 0, 0), 4);
  struct Case {
    int line;
    LRESULT index;
    LRESULT length;
  };
  const Case cases[] = {{0, 0, 5}, {1, 7, 11}, {2, 20, 0}, {3, 22, 4}};
  for (const Case& c : cases) {
    EXPECT_EQ(SendMessage(edit, EM_LINEINDEX, static_cast<WPARAM>(c.line), 0), c.index) << c.line;
    // EM_LINELENGTH takes a character index, not a line number, hence c.index.
    EXPECT_EQ(SendMessage(edit, EM_LINELENGTH, static_cast<WPARAM>(c.index), 0), c.length) << c.line;
    EXPECT_EQ(SendMessage(edit, EM_LINEFROMCHAR, static_cast<WPARAM>(c.index), 0), c.line);
  }
  EXPECT_EQ(SendMessage(edit, EM_LINEINDEX, 4, 0), -1);
  char buffer[16];
  // The filler makes a write past the announced size visible.
  std::memset(buffer, '#', sizeof buffer);
  // EM_GETLINE reads the buffer's capacity from its first WORD, so the size must be stored there
  // before the call. The copied text then overwrites it, with no terminator added.
  const WORD size = 3;
  std::memcpy(buffer, &size, sizeof size);
  EXPECT_EQ(SendMessage(edit, EM_GETLINE, 1, reinterpret_cast<LPARAM>(buffer)), 3);
  EXPECT_EQ(std::string(buffer, 4), "sec#");  // nothing past the size
  EXPECT_EQ(SendMessage(edit, EM_GETLINE, 9, reinterpret_cast<LPARAM>(buffer)), 0);
  char small[4];
  // Here the size includes the terminator, so 4 bytes hold "fir" and a null, and the result counts
  // only the 3 characters.
  EXPECT_EQ(SendMessage(edit, WM_GETTEXT, sizeof small, reinterpret_cast<LPARAM>(small)), 3);
  EXPECT_STREQ(small, "fir");
  // Enter in a multi-line edit breaks the line; the index follows.
  SendMessage(edit, EM_SETSEL, 2, 2);
  Type(edit, "\r");
  EXPECT_EQ(SendMessage(edit, EM_GETLINECOUNT, 0, 0), 5);
  EXPECT_EQ(SendMessage(edit, EM_LINEINDEX, 1, 0), 4);
  EXPECT_EQ(SendMessage(edit, EM_LINEINDEX, 2, 0), 9);
  // One backspace must remove the carriage return and the line feed together; removing just one
  // would leave a broken pair in the text.
  Type(edit, "\b");
  EXPECT_EQ(Text(edit), "first\r\nsecond line\r\n\r\nlast");
  EXPECT_EQ(SendMessage(edit, EM_GETLINECOUNT, 0, 0), 4);
}

TEST_F(Edits, SelectionUndoAndNotifications) {
  HWND edit = Make("Edit", "hello world", 0, 10, 10, 200, 24, 9);
  // An end of -1 means the end of the text, so this selects all 11 characters.
  SendMessage(edit, EM_SETSEL, 0, -1);
  EXPECT_EQ(Selection(edit), (std::pair<DWORD, DWORD>{0, 11}));
  // The end is cut to the text length: 99 becomes 11.
  SendMessage(edit, EM_SETSEL, 6, 99);
  EXPECT_EQ(Selection(edit), (std::pair<DWORD, DWORD>{6, 11}));
  // Drops what was recorded so far, so that the count below covers the typing alone: five
  // characters, five EN_CHANGE.
  windows.Clear();
  Type(edit, "there");
  EXPECT_EQ(Text(edit), "hello there");
  EXPECT_EQ(SendMessage(edit, EM_GETMODIFY, 0, 0), TRUE);
  const std::vector<WORD> codes = Notifications(9);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), EN_CHANGE), 5);
  EXPECT_EQ(SendMessage(edit, EM_CANUNDO, 0, 0), TRUE);
  EXPECT_EQ(SendMessage(edit, EM_UNDO, 0, 0), TRUE);
  EXPECT_EQ(Text(edit), "hello ther");  // each typed character is its own step
  // Setting the text from the program starts afresh: it empties the undo step and clears the
  // modified flag.
  SetWindowText(edit, "reset");
  EXPECT_EQ(SendMessage(edit, EM_CANUNDO, 0, 0), FALSE);
  EXPECT_EQ(SendMessage(edit, EM_GETMODIFY, 0, 0), FALSE);
}

TEST_F(Edits, TabIntoAnEditSelectsItsText) {
  HWND first = Make("Edit", "one", WS_TABSTOP, 10, 10, 100, 24, 30);
  HWND second = Make("Edit", "two words", WS_TABSTOP, 10, 40, 100, 24, 31);
  SetFocus(first);
  // The message is built by hand and passed directly to the dialog manager, so nothing has to be
  // posted or read from the queue.
  MSG tab{first, WM_KEYDOWN, VK_TAB, 0, 0, {}};
  EXPECT_TRUE(IsDialogMessage(parent, &tab));
  EXPECT_EQ(GetFocus(), second);
  EXPECT_EQ(Selection(second), (std::pair<DWORD, DWORD>{0, 9}));
  // Arrow keys belong to the edit, not to the dialog manager.
  MSG left{second, WM_KEYDOWN, VK_LEFT, 0, 0, {}};
  EXPECT_TRUE(IsDialogMessage(parent, &left));
  EXPECT_EQ(GetFocus(), second);
  // Left collapses the selection to its start, 0, instead of stepping back from its end to 8.
  EXPECT_EQ(Selection(second), (std::pair<DWORD, DWORD>{0, 0}));
}

TEST_F(Edits, UndoTakesBackTheLastChange) {
  HWND edit = Make("Edit", "abc", 0, 10, 10, 200, 24, 10);
  SendMessage(edit, EM_SETSEL, 1, 2);
  // TRUE in wParam makes the replacement undoable; without it the undo below would have nothing to
  // take back.
  SendMessage(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("XYZ"));
  EXPECT_EQ(Text(edit), "aXYZc");
  SendMessage(edit, EM_UNDO, 0, 0);
  EXPECT_EQ(Text(edit), "abc");
  // Undo restores the selection along with the text, so "b" is selected again.
  EXPECT_EQ(Selection(edit), (std::pair<DWORD, DWORD>{1, 2}));
  SendMessage(edit, EM_UNDO, 0, 0);  // the undo is undone in turn
  EXPECT_EQ(Text(edit), "aXYZc");
}

TEST_F(Edits, PasswordEditDrawsStarsAndKeepsItsText) {
  HWND secret = Make("Edit", "iiii", ES_PASSWORD, 10, 10, 120, 24, 11);
  // The three edits share x, width and height and differ only in y, so their pixels can be
  // compared one by one.
  HWND plain = Make("Edit", "****", 0, 10, 50, 120, 24, 12);
  HWND shown = Make("Edit", "iiii", 0, 10, 90, 120, 24, 13);
  EXPECT_EQ(Text(secret), "iiii");
  EXPECT_EQ(SendMessage(secret, EM_GETPASSWORDCHAR, 0, 0), '*');
  int same = 0, differs = 0;
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 120; ++x) {
      // PixelOf counts from the control's corner and WindowPixel from the parent's, hence the
      // added 10 and 50.
      same += PixelOf(secret, x, y) == win::WindowPixel(parent, 10 + x, 50 + y);
      differs += PixelOf(secret, x, y) != win::WindowPixel(parent, 10 + x, 90 + y);
    }
  EXPECT_EQ(same, 120 * 24);  // exactly the pixels of "****"
  // Guards the comparison above: if the edits had drawn no text at all, the stars would match too.
  EXPECT_GT(differs, 0);
  (void)plain;
  (void)shown;
}

// Gives an empty string when the clipboard holds no text, and "<busy>" when it can't be opened, so
// a failed test shows which of the two happened. The block belongs to the clipboard: it is copied
// before CloseClipboard, then unlocked but not freed.
std::string ClipboardText() {
  std::string text;
  if (!OpenClipboard(nullptr)) return "<busy>";
  if (HANDLE block = GetClipboardData(CF_TEXT)) {
    text = static_cast<const char*>(GlobalLock(static_cast<HGLOBAL>(block)));
    GlobalUnlock(static_cast<HGLOBAL>(block));
  }
  CloseClipboard();
  return text;
}

TEST_F(Edits, CutCopyAndPasteGoThroughTheClipboardButNeverAPassword) {
  HWND edit = Make("Edit", "copy me", 0, 10, 10, 200, 24, 16);
  SendMessage(edit, EM_SETSEL, 0, 4);
  SendMessage(edit, WM_CHAR, 3, 0);  // Ctrl+C
  EXPECT_EQ(ClipboardText(), "copy");
  SendMessage(edit, EM_SETSEL, 4, 7);
  SendMessage(edit, WM_CUT, 0, 0);
  EXPECT_EQ(Text(edit), "copy");
  EXPECT_EQ(ClipboardText(), " me");
  SendMessage(edit, EM_SETSEL, 0, 0);
  SendMessage(edit, WM_CHAR, 22, 0);  // Ctrl+V
  EXPECT_EQ(Text(edit), " mecopy");

  HWND secret = Make("Edit", "hunter2", ES_PASSWORD, 10, 40, 200, 24, 17);
  // The clipboard still holds " me" from the cut above, which serves as the marker that none of
  // the three attempts replaced it.
  SendMessage(secret, EM_SETSEL, 0, -1);
  SendMessage(secret, WM_COPY, 0, 0);
  SendMessage(secret, WM_CHAR, 3, 0);
  SendMessage(secret, WM_CUT, 0, 0);  // a cut of a password deletes nothing either
  EXPECT_EQ(ClipboardText(), " me");
  EXPECT_EQ(Text(secret), "hunter2");

  HWND readOnly = Make("Edit", "fixed", ES_READONLY, 10, 70, 200, 24, 18);
  SendMessage(readOnly, EM_SETSEL, 0, -1);
  // With all the text selected, a paste that got through would turn "fixed" into " me".
  SendMessage(readOnly, WM_PASTE, 0, 0);
  SendMessage(readOnly, WM_CUT, 0, 0);
  EXPECT_EQ(Text(readOnly), "fixed");
  SendMessage(readOnly, WM_COPY, 0, 0);  // copying out of a read-only edit is fine
  EXPECT_EQ(ClipboardText(), "fixed");
}

TEST_F(Edits, DialogItemNumbers) {
  HWND edit = Make("Edit", "", 0, 10, 10, 100, 24, 14);
  struct Case {
    const char* text;
    BOOL isSigned;
    UINT value;
    BOOL translated;
  };
  // The cases sit on the edges of 32 bits: 4294967295 is the largest unsigned value, 2147483648 is
  // one past the largest signed one, and -2147483648 is the smallest. A sign in an unsigned read
  // and trailing letters fail as well, with value 0.
  const Case cases[] = {
      {"42", FALSE, 42, TRUE},
      {"  -17", TRUE, static_cast<UINT>(-17), TRUE},
      {"-17", FALSE, 0, FALSE},
      {"12ab", FALSE, 0, FALSE},
      {"", FALSE, 0, FALSE},
      {"4294967295", FALSE, 4294967295u, TRUE},
      {"4294967296", FALSE, 0, FALSE},
      {"2147483648", TRUE, 0, FALSE},
      {"-2147483648", TRUE, 0x80000000u, TRUE},
  };
  for (const Case& c : cases) {
    SetWindowText(edit, c.text);
    // Starts as the opposite of the expected result, so the check passes only if the call really
    // writes the flag.
    BOOL translated = !c.translated;
    EXPECT_EQ(GetDlgItemInt(parent, 14, &translated, c.isSigned), c.value) << c.text;
    EXPECT_EQ(translated, c.translated) << c.text;
  }
  EXPECT_TRUE(SetDlgItemInt(parent, 14, static_cast<UINT>(-5), TRUE));
  EXPECT_EQ(Text(edit), "-5");
  // The same 32 bits read as unsigned: 4294967296 - 5 = 4294967291.
  EXPECT_TRUE(SetDlgItemInt(parent, 14, static_cast<UINT>(-5), FALSE));
  EXPECT_EQ(Text(edit), "4294967291");
  BOOL translated = TRUE;
  EXPECT_EQ(GetDlgItemInt(parent, 999, &translated, FALSE), 0u);
  EXPECT_FALSE(translated);
  EXPECT_FALSE(SetDlgItemInt(parent, 999, 1, FALSE));
}

TEST_F(Edits, AppendedLinesScrollIntoView) {
  HWND log = Make("Edit", "", ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL, 10, 10, 200, 60, 15);
  for (int i = 0; i < 50; ++i) {
    const int end = GetWindowTextLength(log);
    // An empty selection at the end makes the replacement an append and leaves the earlier lines
    // alone.
    SendMessage(log, EM_SETSEL, static_cast<WPARAM>(end), end);
    const std::string line = "line " + std::to_string(i) + "\r\n";
    SendMessage(log, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(line.c_str()));
  }
  // Each of the 50 lines ends with a break, so an empty 51st line follows the last one.
  EXPECT_EQ(SendMessage(log, EM_GETLINECOUNT, 0, 0), 51);
  const LRESULT first = SendMessage(log, EM_GETFIRSTVISIBLELINE, 0, 0);
  EXPECT_GT(first, 40);
  EXPECT_EQ(GetScrollPos(log, SB_VERT), first);
  SendMessage(log, WM_VSCROLL, SB_TOP, 0);
  EXPECT_EQ(SendMessage(log, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
  SendMessage(log, EM_LINESCROLL, 0, 3);
  EXPECT_EQ(SendMessage(log, EM_GETFIRSTVISIBLELINE, 0, 0), 3);
}

}  // namespace
