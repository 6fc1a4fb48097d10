// Copy, Cut and Paste through the clipboard as CF_TEXT.
#include <gtest/gtest.h>
#include <win/clipboard.h>
#include <win/kernel.h>

#include <cstring>
#include <string>

#include "zone_fixture.h"

using namespace codepad_test;

namespace {

// Checks the zone's clipboard commands against the real clipboard calls, with one helper to read
// the text and one to place it. The tests compare return values, the lines left in the zone and
// the clipboard's content. Every helper closes the clipboard again, since the zone has to open it
// for itself.
std::string ClipboardText() {
  std::string text;
  if (!OpenClipboard(nullptr)) return "<busy>";
  if (auto data = static_cast<HGLOBAL>(GetClipboardData(CF_TEXT))) {
    text = static_cast<const char*>(GlobalLock(data));
    GlobalUnlock(data);
  }
  CloseClipboard();
  return text;
}

void PutOnClipboard(HWND owner, const char* text) {
  ASSERT_TRUE(OpenClipboard(owner));
  EmptyClipboard();
  // The extra byte holds the terminating zero that CF_TEXT requires.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, std::strlen(text) + 1);
  std::strcpy(static_cast<char*>(GlobalLock(block)), text);
  GlobalUnlock(block);
  // From here the system owns the block, so it must not be freed.
  SetClipboardData(CF_TEXT, block);
  CloseClipboard();
}

using Clipboard = HostedZone;

TEST_F(Clipboard, CopyWritesCarriageReturnLineFeeds) {
  zone.SetText("abcd\r\nefgh\r\nijkl");
  EXPECT_EQ(zone.Copy(), 0);  // nothing selected
  zone.SetSelection(0, 2, 2, 2, 0, 0);
  ASSERT_EQ(zone.Copy(), 1);
  EXPECT_EQ(ClipboardText(), "cd\r\nefgh\r\nij");
}

TEST_F(Clipboard, CutDeletesUnlessReadOnly) {
  zone.SetText("hello world");
  EXPECT_EQ(zone.Cut(), 1);  // nothing selected: nothing happens
  zone.SetSelection(0, 0, 0, 5, 0, 0);
  zone.SetReadOnly(1);
  // On a read-only zone Cut still copies and answers 1, but the text stays.
  EXPECT_EQ(zone.Cut(), 1);
  EXPECT_EQ(LinesOf(zone), "hello world");
  EXPECT_EQ(ClipboardText(), "hello");
  zone.SetReadOnly(0);
  EXPECT_EQ(zone.Cut(), 1);
  EXPECT_EQ(LinesOf(zone), " world");
  EXPECT_EQ(zone.GetModify(), 1);
}

TEST_F(Clipboard, PasteInsertsAndIsUndoneAsOne) {
  zone.SetText("ab");
  zone.SetSelection(0, 0, 1, 1, 0, 0);
  PutOnClipboard(hwnd_, "x\r\ny\nz");
  EXPECT_EQ(zone.Paste(), 1);
  // Both "\r\n" and a lone "\n" become line ends, and a single Undo takes back all three lines.
  EXPECT_EQ(LinesOf(zone), "ax|/y|/zb");
  EXPECT_EQ(zone.GetUndoType(), 6);
  zone.Undo();
  EXPECT_EQ(LinesOf(zone), "ab");
}

TEST_F(Clipboard, PasteOverTheMaximumChangesNothingAndAnswersZero) {
  zone.SetText("abc");
  zone.SetMaxLength(6);
  PutOnClipboard(hwnd_, "12345");
  // 3 + 5 characters exceed the maximum of 6, so nothing is inserted, not even a part.
  EXPECT_EQ(zone.Paste(), 0);
  EXPECT_EQ(zone.tooLong, 1);
  EXPECT_EQ(LinesOf(zone), "abc");
  zone.SetReadOnly(1);
  EXPECT_EQ(zone.Paste(), 0);
}

TEST_F(Clipboard, PasteCutAtTheLineLimitAnswersZero) {
  codepad::SetLineLimitForTesting(3);
  zone.SetText("");
  PutOnClipboard(hwnd_, "1\r\n2\r\n3\r\n4\r\n5");
  EXPECT_EQ(zone.Paste(), 0);
  EXPECT_EQ(zone.tooLong, 1);
  // Unlike a paste over the maximum length, this one keeps the lines that fit.
  EXPECT_EQ(LinesOf(zone), "1|/2|/3|");
  // The limit is not part of the zone, so it would otherwise carry over into later tests.
  codepad::SetLineLimitForTesting(0);
}

TEST_F(Clipboard, PasteOfAnEmptyClipboardAnswersZero) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  CloseClipboard();
  zone.SetText("ab");
  EXPECT_EQ(zone.Paste(), 0);
  EXPECT_EQ(LinesOf(zone), "ab");
}

}  // namespace
