// CEditor as an edit control: the protocol messages, the notifications a
// parent sees, the shortcuts and the layout.
#include <codepad/editor.h>
#include <gtest/gtest.h>
#include <mfc/gdi_objects.h>
#include <mfc/window_messages.h>
#include <win/controls.h>
#include <win/user.h>

#include <memory>
#include <string>
#include <vector>

#include "paint_host.h"
#include "zone_fixture.h"

using namespace codepad_test;

namespace {

// A parent window that records the notifications and the closes it gets and hands out a font.
class RecordingParent : public CWnd {
 public:
  // Kept in arrival order, since one test compares the first and last entries; the fixture clears
  // it once set-up has finished.
  std::vector<std::string> events;
  HFONT font = nullptr;

 protected:
  // Only the notification code in the high word is looked at, not the control id. TRUE marks the
  // command as handled.
  BOOL OnCommand(WPARAM wParam, LPARAM) override {
    WORD code = HIWORD(wParam);
    events.push_back(code == EN_CHANGE ? "change" : code == EN_UPDATE ? "update" : "other");
    return TRUE;
  }
  // Records the close without destroying the window, so a test can press Esc and still use the
  // parent and the editor afterwards.
  LRESULT OnCloseRequest(WPARAM, LPARAM) {
    events.push_back("close");
    return 0;
  }
  // Answers with whatever font holds at that moment, so the field has to be set before the editor
  // is created and asks for it.
  LRESULT OnGetFont(WPARAM, LPARAM) { return reinterpret_cast<LRESULT>(font); }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(RecordingParent, CWnd)
ON_MESSAGE(WM_CLOSE, OnCloseRequest)
ON_MESSAGE(WM_GETFONT, OnGetFont)
END_MESSAGE_MAP()

// A zone that records the keys it is given.
class KeyZone : public CTextZone {
 public:
  // The key is recorded before the base class handles it, so the list shows what reached the zone
  // even when the key has no effect there.
  void HandleKeyDown(UINT key, UINT repeat, UINT flags) override {
    keys.push_back(key);
    CTextZone::HandleKeyDown(key, repeat, flags);
  }
  std::vector<UINT> keys;
};

class Editor : public ::testing::Test {
 protected:
  // The order matters: the parent needs its font before the editor is created, because the zone
  // takes its font from the parent during creation. The zone is passed in by pointer, which lets
  // the tests inspect it directly beside the window.
  Editor() : font_(CreateMonoFont()) {
    parent_.font = font_;
    EXPECT_TRUE(parent_.CreateEx(0, AfxRegisterWndClass(0), "parent", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300,
                                 nullptr, nullptr));
    editor_ = std::make_unique<CEditor>(&zone_);
    RECT r{0, 0, 300, 200};
    EXPECT_TRUE(editor_->Create(AfxRegisterWndClass(CS_DBLCLKS), "", WS_CHILD | WS_VISIBLE, r, &parent_, 77));
    editor_->SetFocus();
    // Creation and focus may leave messages and notifications behind. They are dispatched first
    // and then dropped, so a test counts only what it causes itself.
    Drain();
    parent_.events.clear();
  }
  // The child window goes before its parent, and the font goes last because the windows and the
  // zone were using it. Key states are global to the process, so they are reset here lest a key
  // left down by a failed test change the next one.
  ~Editor() override {
    editor_->DestroyWindow();
    editor_.reset();
    parent_.DestroyWindow();
    DeleteObject(font_);
    win::ReleaseAllKeysForTesting();
  }
  // Goes through the window procedure and returns its answer directly. Messages posted meanwhile
  // stay queued until Drain runs.
  LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return ::SendMessage(editor_->GetSafeHwnd(), message, wParam, lParam);
  }
  // The held keys are down only while WM_KEYDOWN is being handled and are up again before the
  // queue is drained, so a shortcut has to read them inside its handler. No WM_CHAR follows,
  // because nothing here translates key messages.
  void Key(UINT key, std::initializer_list<int> held = {}) {
    for (int k : held) win::SetKeyDownForTesting(k, true);
    Send(WM_KEYDOWN, key, 1);
    for (int k : held) win::SetKeyDownForTesting(k, false);
    Drain();
  }
  void Char(char c) {
    // The cast keeps characters above 0x7F from being sign-extended into a huge WPARAM.
    Send(WM_CHAR, static_cast<unsigned char>(c), 1);
    Drain();
  }
  // The null window handle takes messages for any window of the thread, so notifications to the
  // parent are delivered too.
  void Drain() {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
  }
  // The text without the final line end that form 2 adds.
  std::string Text() { return TextOf(zone_, 2 | 0x20); }
  int Count(const std::string& event) {
    int n = 0;
    for (auto& e : parent_.events) n += e == event;
    return n;
  }

  HFONT font_;
  RecordingParent parent_;
  KeyZone zone_;
  // Declared after zone_, so even without the explicit reset it would be destroyed first and would
  // not outlive the zone it points to.
  std::unique_ptr<CEditor> editor_;
};

TEST_F(Editor, InitialisationBindsTheZoneWithTheParentsFont) {
  EXPECT_EQ(zone_.GetWindow(), editor_.get());
  EXPECT_EQ(zone_.GetFont(), font_);
  EXPECT_EQ(zone_.GetTabWidth(), -4);
  EXPECT_EQ(zone_.GetNoBlockFlag(), 1);
  EXPECT_EQ(Send(WM_GETDLGCODE), DLGC_WANTALLKEYS);
}

TEST_F(Editor, TextMessages) {
  EXPECT_EQ(Send(WM_SETTEXT, 0, reinterpret_cast<LPARAM>("ab\r\ncd")), 0);
  EXPECT_EQ(Text(), "ab\r\ncd");
  // 2 + 2 for "ab" and its line end, 2 for "cd" and 2 for the final line end give 8.
  EXPECT_EQ(Send(WM_GETTEXTLENGTH), 8);  // "\r\n" line ends, the final one included
  // Five bytes hold four characters and the zero, so the text is cut after the first line end and
  // the answer is 4, the zero not counted.
  char small[5] = "zzzz";
  EXPECT_EQ(Send(WM_GETTEXT, sizeof small, reinterpret_cast<LPARAM>(small)), 4);
  EXPECT_STREQ(small, "ab\r\n");
  char big[16];
  EXPECT_EQ(Send(WM_GETTEXT, sizeof big, reinterpret_cast<LPARAM>(big)), 8);
  EXPECT_STREQ(big, "ab\r\ncd\r\n");
  EXPECT_EQ(Send(WM_GETTEXT, 0, reinterpret_cast<LPARAM>(big)), 0);
  EXPECT_EQ(Send(WM_GETTEXT, 16, 0), 0);
  EXPECT_EQ(Send(WM_SETTEXT, 0, 0), 0);  // no text: nothing changes
  EXPECT_EQ(Text(), "ab\r\ncd");
  CString all;
  editor_->GetWindowTextA(all);
  EXPECT_EQ(std::string(all), "ab\r\ncd\r\n");
  // Unlike WM_GETTEXT, the member function answers the full length, 8, even though small has room
  // for only four characters. The result is therefore not the number of characters copied.
  EXPECT_EQ(editor_->GetWindowTextA(small, sizeof small), 8);
}

TEST_F(Editor, LineMessages) {
  // An empty zone has no lines, whereas a standard edit control reports at least one.
  EXPECT_EQ(Send(EM_GETLINECOUNT), 0);
  editor_->SetWindowTextA("abc");
  EXPECT_EQ(Send(EM_GETLINECOUNT), 1);
  editor_->SetWindowTextA("abc\r\nde\r\nf");
  EXPECT_EQ(Send(EM_GETLINECOUNT), 3);
  // The parameter is a line index here, not a character index as in a standard edit control: 2
  // selects "f", which has no line end and so has length 1, and 9 is past the last line.
  EXPECT_EQ(Send(EM_LINELENGTH, 0), 4);  // the line end counts
  EXPECT_EQ(Send(EM_LINELENGTH, 2), 1);
  EXPECT_EQ(Send(EM_LINELENGTH, 9), 0);
  EXPECT_EQ(Send(EM_LINEINDEX, 1), 4);
  EXPECT_EQ(Send(EM_LINEFROMCHAR, 5), 1);

  // EM_GETLINE: at most the size in the buffer's first word, a zero only when there is room.
  struct Case {
    int line;
    WORD size;
    LRESULT copied;
    std::string expected;
  };
  const Case cases[] = {{0, 10, 4, std::string("abc\r\0", 5)},
                        {0, 4, 4, "abc\r"},
                        {0, 2, 2, "ab"},
                        {7, 0x2323, 0, std::string("\0", 1)},  // the size word reads "##"
                        {0, 0, 0, ""}};
  for (const Case& c : cases) {
    char buffer[16];
    // The fill comes before the size word is stored, so a byte that is still '#' afterwards proves
    // that EM_GETLINE did not touch it.
    std::memset(buffer, '#', sizeof buffer);
    std::memcpy(buffer, &c.size, sizeof c.size);
    EXPECT_EQ(Send(EM_GETLINE, c.line, reinterpret_cast<LPARAM>(buffer)), c.copied) << c.size;
    // With size 0 the buffer still starts with the two zero bytes of the size word, so the '#'
    // check below would fail although nothing was written.
    if (c.expected.empty()) continue;
    EXPECT_EQ(std::string(buffer, c.expected.size()), c.expected) << c.size;
    EXPECT_EQ(buffer[c.expected.size()], '#') << "nothing written past, " << c.size;
  }
  EXPECT_EQ(Send(EM_GETLINE, 0, 0), 0);
  char line[3];
  // The member function keeps one byte back for the zero, so three bytes yield two characters,
  // where the raw message would use its whole size for text.
  EXPECT_EQ(editor_->GetLine(0, line, sizeof line), 2);
  EXPECT_STREQ(line, "ab");
}

TEST_F(Editor, SelectionMessages) {
  // Long enough for positions above 65535. EM_GETSEL packs start and end into 16 bits each, so
  // 70000 comes back as 4464 and 70005 as 4469, while GetSel returns the full values.
  std::string text(70010, 'x');
  editor_->SetWindowTextA(text.c_str());
  editor_->SetSel(70000, 70005);
  LRESULT sel = Send(EM_GETSEL);
  EXPECT_EQ(LOWORD(sel), 70000 & 0xFFFF);
  EXPECT_EQ(HIWORD(sel), 70005 & 0xFFFF);
  int start = 0, end = 0;
  editor_->GetSel(start, end);
  EXPECT_EQ(start, 70000);
  EXPECT_EQ(end, 70005);
  editor_->SetWindowTextA("hello world");
  // Both ends travel in lParam, start in the low word and end in the high word, so this selects
  // "world".
  Send(EM_SETSEL, 99, MAKELPARAM(6, 11));  // wParam is not read
  EXPECT_EQ(SelectionOf(zone_), (Selection{0, 6, 0, 11}));
  // An end of -1 stands for the end of the text, here 11.
  editor_->SetSel(0, -1);
  EXPECT_EQ(SelectionOf(zone_), (Selection{0, 0, 0, 11}));
}

TEST_F(Editor, ReplaceSelAddsNoUndoStepAndLeavesTheFlag) {
  editor_->SetWindowTextA("abc");
  editor_->SetSel(1, 2);
  ASSERT_EQ(Send(EM_GETMODIFY), 0);
  EXPECT_EQ(Send(EM_REPLACESEL, 0, reinterpret_cast<LPARAM>("XY")), 0);
  // Drained before the checks, so a change notification still in the queue would be counted rather
  // than missed.
  Drain();
  EXPECT_EQ(Text(), "aXYc");
  EXPECT_EQ(Send(EM_GETMODIFY), 0);
  EXPECT_EQ(Send(EM_CANUNDO), FALSE);
  EXPECT_EQ(Count("change"), 0);
  Send(EM_SETMODIFY, 1);
  EXPECT_EQ(Send(EM_GETMODIFY), 1);
}

TEST_F(Editor, OtherSettingMessages) {
  int tab = -8;
  // The count must be exactly 1 and the pointer not null. The value is stored as given, sign
  // included, and the refused calls below answer 0.
  EXPECT_EQ(Send(EM_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&tab)), 1);
  EXPECT_EQ(zone_.GetTabWidth(), -8);
  EXPECT_EQ(Send(EM_SETTABSTOPS, 2, reinterpret_cast<LPARAM>(&tab)), 0);
  EXPECT_EQ(Send(EM_SETTABSTOPS, 1, 0), 0);
  EXPECT_EQ(editor_->SetTabStops(0), FALSE);
  Send(EM_LIMITTEXT, 5);
  EXPECT_EQ(zone_.GetMaxLength(), 5);
  Send(EM_SETREADONLY, 1);
  EXPECT_EQ(zone_.GetReadOnly(), 1);
  // Read-only is lifted before typing so that the character can enter the text and leave an undo
  // step for the next checks.
  Send(EM_SETREADONLY, 0);
  Char('a');
  EXPECT_EQ(Send(EM_CANUNDO), TRUE);
  Send(EM_EMPTYUNDOBUFFER);
  EXPECT_EQ(Send(EM_CANUNDO), FALSE);
  EXPECT_EQ(Send(EM_GETFIRSTVISIBLELINE), 0);
}

TEST_F(Editor, OneChangeNotificationPerEditingKeyAndNoneForMoves) {
  Char('a');
  EXPECT_EQ(Count("change"), 1);
  Key(VK_LEFT);
  EXPECT_EQ(Count("change"), 1);
  // A set flag alone must not cause a notification: the arrow key above ran with the flag already
  // set and added none.
  EXPECT_EQ(editor_->GetModify(), TRUE);  // the flag stays set after the change
  Key('Z', {VK_CONTROL});
  EXPECT_EQ(Text(), "");
  EXPECT_EQ(Count("change"), 2);
  Key('Z', {VK_CONTROL});  // nothing left to undo
  EXPECT_EQ(Count("change"), 2);
}

TEST_F(Editor, UpdateIsSentFromThePaintBeforeTheChangeArrives) {
  editor_->SetWindowTextA("abc\r\n");
  // Paints what SetWindowTextA left pending, so that the update it causes is cleared below and not
  // mistaken for the one from typing.
  UpdateWindow(editor_->GetSafeHwnd());
  parent_.events.clear();
  Char('x');  // the zone repaints its line at once, inside the handler
  ASSERT_GE(parent_.events.size(), 2u);
  EXPECT_EQ(parent_.events.front(), "update");
  EXPECT_EQ(parent_.events.back(), "change");
  EXPECT_EQ(Count("change"), 1);
}

TEST_F(Editor, Shortcuts) {
  editor_->SetWindowTextA("hello");
  editor_->SetSel(0, 5);
  Key('X', {VK_CONTROL});
  EXPECT_EQ(Text(), "");
  Key('V', {VK_CONTROL});
  // Each paste is a separate undo step, so the undo below takes back only the second "hello".
  Key(VK_INSERT, {VK_SHIFT});
  EXPECT_EQ(Text(), "hellohello");
  // Alt+Backspace comes as a system key and undoes.
  win::SetKeyDownForTesting(VK_MENU, true);
  Send(WM_SYSKEYDOWN, VK_BACK, 1);
  win::SetKeyDownForTesting(VK_MENU, false);
  EXPECT_EQ(Text(), "hello");
  Key('Y', {VK_CONTROL});
  EXPECT_EQ(Text(), "hellohello");
  // Esc closes the parent and reaches the zone no more.
  zone_.keys.clear();
  // The list was cleared just before because the shortcuts above may have put keys in it. The
  // parent only records the close, so the windows are still there for the checks.
  Key(VK_ESCAPE);
  EXPECT_EQ(Count("close"), 1);
  EXPECT_TRUE(zone_.keys.empty());
}

TEST_F(Editor, CtrlSpaceIsTheCompletionKeyAndTypesNoSpace) {
  editor_->SetWindowTextA("se");
  editor_->SetSel(2, 2);
  zone_.keys.clear();
  // Key is not used because it would release Ctrl before the WM_CHAR that follows, and the space
  // has to be dropped while Ctrl is down. The zone receives VK_ESCAPE in place of the space key.
  win::SetKeyDownForTesting(VK_CONTROL, true);
  Send(WM_KEYDOWN, VK_SPACE, 1);
  Send(WM_CHAR, ' ', 1);
  win::SetKeyDownForTesting(VK_CONTROL, false);
  EXPECT_EQ(zone_.keys, std::vector<UINT>{VK_ESCAPE});
  EXPECT_EQ(Text(), "se");
}

TEST_F(Editor, PaintingDrawsTheOutlineAroundTheZoneOnTheBackground) {
  editor_->SetWindowTextA("abc");
  // RDW_UPDATENOW paints before the call returns, so the pixels can be read without draining the
  // queue.
  RedrawWindow(editor_->GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  HWND top = parent_.GetSafeHwnd();  // the editor sits at the parent's origin
  EXPECT_EQ(win::WindowPixel(top, 0, 0), 0x000000u);
  EXPECT_EQ(win::WindowPixel(top, 299, 100), 0x000000u);
  COLORREF window = GetSysColor(COLOR_WINDOW);
  // A COLORREF keeps red in its low byte, while the pixels read back have red in bits 16 to 23, so
  // the channels are swapped before comparing.
  uint32_t back = (GetRValue(window) << 16) | (GetGValue(window) << 8) | GetBValue(window);
  EXPECT_EQ(win::WindowPixel(top, 1, 1), back);
  EXPECT_EQ(win::WindowPixel(top, 250, 150), back);
  // Over the client area the I-beam.
  EXPECT_EQ(Send(WM_SETCURSOR, reinterpret_cast<WPARAM>(editor_->GetSafeHwnd()),
                 MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)),
            TRUE);
  EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_IBEAM));
}

TEST_F(Editor, ClearDeletesEverythingInOneUndoStep) {
  editor_->SetWindowTextA("ab\r\ncd\r\n");
  editor_->Clear();
  EXPECT_EQ(Text(), "");
  // A single Undo has to bring back both lines and their line ends.
  editor_->Undo();
  EXPECT_EQ(Text(), "ab\r\ncd\r\n");
}

TEST_F(Editor, TheZoneIsInsetAndHoldsWholeLines) {
  int lh = zone_.m_LineHeight;
  // The 6 is the 3-pixel inset at top and bottom. The remaining 5.5 lines are rounded down, so the
  // zone is 5 * lh high and the half line is left free.
  int height = 6 + lh * 11 / 2;  // 5.5 lines and the insets
  editor_->MoveWindow(0, 0, 200, height);
  RECT r;
  zone_.GetRect(&r);
  EXPECT_EQ(r.left, 3);
  EXPECT_EQ(r.top, 3);
  EXPECT_EQ(r.right, 197);
  EXPECT_EQ(r.bottom - r.top, 5 * lh);
  // The zone is 197 - 3 = 194 pixels wide, and its maximum text width is 10 less.
  EXPECT_EQ(zone_.GetMaxWidth(), 194 - 10);
}

// A plain window procedure has no object to record into, so the list is global. Only messages from
// WM_USER up are kept, which leaves out the system's own traffic.
std::vector<UINT> g_originalMessages;
LRESULT OriginalProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message >= WM_USER) g_originalMessages.push_back(message);
  return DefWindowProc(hwnd, message, wParam, lParam);
}

TEST(EditorSubclassing, MessagesItDoesNotAnswerReachTheWindowsOwnProcedure) {
  WNDCLASS wc{};
  wc.lpfnWndProc = OriginalProcedure;
  wc.hInstance = reinterpret_cast<HINSTANCE>(0x7302);
  wc.lpszClassName = "CodepadSubclassed";
  RegisterClass(&wc);
  HWND hwnd = CreateWindow("CodepadSubclassed", "", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr, wc.hInstance,
                           nullptr);
  ASSERT_NE(hwnd, nullptr);
  {
    // The inner scope ends the editor's life before the window's, so the window must have its own
    // procedure back by then.
    CEditor editor;
    ASSERT_TRUE(editor.SubclassWindow(hwnd));
    g_originalMessages.clear();
    SendMessage(hwnd, WM_USER + 5, 0, 0);
    EXPECT_EQ(g_originalMessages, std::vector<UINT>{WM_USER + 5});
    EXPECT_EQ(SendMessage(hwnd, WM_GETDLGCODE, 0, 0), DLGC_WANTALLKEYS);
    SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("abc"));
    EXPECT_EQ(editor.GetLineCount(), 1);
    // Restores OriginalProcedure. Without it, DestroyWindow below would send its messages to an
    // object that no longer exists.
    editor.UnsubclassWindow();
  }
  DestroyWindow(hwnd);
}

TEST(EditorOwnership, AZoneOfItsOwnIsMadeAndDeleted) {
  // Neither a zone nor a window is supplied, so the line count has to come from the zone alone,
  // without a window handle.
  CEditor editor;
  ASSERT_NE(editor.GetZone(), nullptr);
  editor.GetZone()->SetText("abc");
  EXPECT_EQ(editor.GetLineCount(), 1);
  EXPECT_TRUE(editor.IsKindOf(RUNTIME_CLASS(CEditor)));
  EXPECT_TRUE(editor.IsKindOf(RUNTIME_CLASS(CWnd)));
}

}  // namespace
