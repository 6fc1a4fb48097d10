// The clipboard: opening and ownership, handles handed over or refused,
// registered formats and failures.
#include <gtest/gtest.h>
#include <win/clipboard.h>
#include <win/gdi.h>
#include <win/gdi_print.h>
#include <win/kernel.h>

#include <cstring>

#include "recording_window.h"

using namespace winuser_test;

namespace {

// These tests pass memory blocks, bitmaps and metafiles to the clipboard and check who owns each
// handle afterwards. The usual order is open, empty, set, close: emptying makes the opening window
// the owner, and setting data depends on that. An accepted handle belongs to the clipboard until
// the next emptying frees it, while a refused one stays with the caller, who must free it. Two
// popup windows play the competing programs, and TextBlock and TextOf write and read the blocks
// they exchange.
HGLOBAL TextBlock(const char* text) {
  // One byte more than strlen counts, for the terminator: "kept" asks for 5 bytes.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, std::strlen(text) + 1);
  std::strcpy(static_cast<char*>(GlobalLock(block)), text);
  GlobalUnlock(block);
  return block;
}

// Copies the text out before unlocking, so the result outlives the block. A handle that can't be
// locked gives an empty string, which makes this a check that a block is still alive.
std::string TextOf(HANDLE handle) {
  auto* bytes = static_cast<const char*>(GlobalLock(static_cast<HGLOBAL>(handle)));
  std::string text = bytes ? bytes : "";
  GlobalUnlock(static_cast<HGLOBAL>(handle));
  return text;
}

class ClipboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    one_ = windows_.Create(WS_POPUP, 0, 0, 10, 10);
    two_ = windows_.Create(WS_POPUP, 0, 0, 10, 10);
  }
  void TearDown() override {
    // A null window from GetOpenClipboardWindow can mean closed or opened without a window.
    // Opening with null covers both, so the clipboard ends up closed and the next test can open
    // it.
    if (GetOpenClipboardWindow() || OpenClipboard(nullptr)) CloseClipboard();
    DestroyWindow(one_);
    DestroyWindow(two_);
  }
  RecordingWindows windows_;
  HWND one_ = nullptr;
  HWND two_ = nullptr;
};

}  // namespace

TEST_F(ClipboardTest, TextHandedOverIsReadBackAndFreedAtTheNextEmpty) {
  ASSERT_TRUE(OpenClipboard(one_));
  // Emptying makes one_ the owner; opening alone would not.
  ASSERT_TRUE(EmptyClipboard());
  HGLOBAL block = TextBlock("caf\xE9 au lait");
  EXPECT_EQ(SetClipboardData(CF_TEXT, block), block);
  ASSERT_TRUE(CloseClipboard());
  // Ownership outlasts closing.
  EXPECT_EQ(GetClipboardOwner(), one_);
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_BITMAP));

  // Reading needs the clipboard open; the handle stays the clipboard's.
  EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);
  ASSERT_TRUE(OpenClipboard(two_));
  HANDLE read = GetClipboardData(CF_TEXT);
  // The reader gets the very handle that was set, not a copy, and so must not free it.
  ASSERT_EQ(read, block);
  EXPECT_EQ(TextOf(read), "caf\xE9 au lait");
  // Emptying frees the block and tells the previous owner.
  windows_.Clear();
  ASSERT_TRUE(EmptyClipboard());
  // A size of zero shows that the handle no longer names a block.
  EXPECT_EQ(GlobalSize(block), 0u);
  ASSERT_EQ(windows_.Of(WM_DESTROYCLIPBOARD).size(), 1u);
  EXPECT_EQ(windows_.Of(WM_DESTROYCLIPBOARD)[0].window, one_);
  // The window that emptied is the owner now, even though it has set nothing.
  EXPECT_EQ(GetClipboardOwner(), two_);
  EXPECT_EQ(CountClipboardFormats(), 0);
  CloseClipboard();
}

TEST_F(ClipboardTest, OnlyOneWindowHasItOpen) {
  ASSERT_TRUE(OpenClipboard(one_));
  EXPECT_TRUE(OpenClipboard(one_));
  EXPECT_FALSE(OpenClipboard(two_));
  EXPECT_EQ(GetOpenClipboardWindow(), one_);
  ASSERT_TRUE(CloseClipboard());
  // Opens are not counted: one_ opened twice, yet the single close above was enough.
  EXPECT_FALSE(CloseClipboard());
  EXPECT_FALSE(EmptyClipboard());  // not open
  EXPECT_TRUE(OpenClipboard(two_));
  CloseClipboard();
}

TEST_F(ClipboardTest, RefusedHandlesStayTheCallers) {
  // All cases share these two handles, so a case that wrongly took or freed one would also upset
  // the checks after the loop.
  HGLOBAL block = TextBlock("kept");
  HBITMAP bitmap = CreateBitmap(4, 4, 1, 32, nullptr);
  struct Case {
    const char* name;
    bool open;
    bool empty;
    HWND opener;
    UINT format;
    HANDLE handle;
  };
  // The flags say whether to open and whether to empty first. The second case skips emptying, so
  // one_ remains owner while two_ has the clipboard open.
  const Case cases[] = {
      {"clipboard not open", false, false, one_, CF_TEXT, block},
      {"owner is not the opener", true, false, two_, CF_TEXT, block},
      {"opened without a window", true, true, nullptr, CF_TEXT, block},
      {"a bitmap as text", true, true, one_, CF_TEXT, bitmap},
      {"a global block as a bitmap", true, true, one_, CF_BITMAP, block},
      {"a block too small for a metafile picture", true, true, one_, CF_METAFILEPICT, block},
      {"no handle", true, true, one_, CF_TEXT, nullptr},
  };
  // The owner is one_ from an earlier emptying.
  ASSERT_TRUE(OpenClipboard(one_));
  EmptyClipboard();
  CloseClipboard();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.open) {
      ASSERT_TRUE(OpenClipboard(c.opener));
    }
    // With a null opener, emptying leaves the clipboard without an owner, and setting data then
    // fails.
    if (c.empty) EmptyClipboard();
    EXPECT_EQ(SetClipboardData(c.format, c.handle), nullptr);
    if (c.open) CloseClipboard();
  }
  EXPECT_EQ(TextOf(block), "kept");
  EXPECT_EQ(GetObjectType(bitmap), OBJ_BITMAP);
  // No call took the handles, so freeing them is still this test's job.
  GlobalFree(block);
  DeleteObject(bitmap);
}

TEST_F(ClipboardTest, BitmapMetafileAndPrivateFormatTogether) {
  const UINT format = RegisterClipboardFormat("CF_TEST_GRAPHIC_FORMAT");
  EXPECT_GE(format, 0xC000u);
  // Format names are compared without regard to case, so this gives the same number again.
  EXPECT_EQ(RegisterClipboardFormat("cf_test_graphic_format"), format);
  EXPECT_NE(RegisterClipboardFormat("CF_OTHER_FORMAT"), format);
  char name[8];
  // The buffer holds 8 bytes including the terminator, so the long name is cut to 7 characters.
  EXPECT_EQ(GetClipboardFormatName(format, name, sizeof name), 7);
  EXPECT_STREQ(name, "CF_TEST");
  // Predefined formats have no registered name.
  EXPECT_EQ(GetClipboardFormatName(CF_TEXT, name, sizeof name), 0);

  HBITMAP bitmap = CreateBitmap(8, 8, 1, 32, nullptr);
  HDC recorder = CreateMetaFile(nullptr);
  MoveToEx(recorder, 0, 0, nullptr);
  LineTo(recorder, 10, 10);
  HMETAFILE metafile = CloseMetaFile(recorder);
  HGLOBAL picture = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE | GMEM_ZEROINIT, sizeof(METAFILEPICT));
  auto* p = static_cast<METAFILEPICT*>(GlobalLock(picture));
  *p = METAFILEPICT{MM_ANISOTROPIC, 1000, 500, metafile};
  // The block is unlocked before it is handed over, as the clipboard needs it unlocked.
  GlobalUnlock(picture);
  HGLOBAL own = TextBlock("100,200,500,500");

  ASSERT_TRUE(OpenClipboard(one_));
  ASSERT_TRUE(EmptyClipboard());
  EXPECT_EQ(SetClipboardData(format, own), own);
  EXPECT_EQ(SetClipboardData(CF_BITMAP, bitmap), bitmap);
  EXPECT_EQ(SetClipboardData(CF_METAFILEPICT, picture), picture);
  EXPECT_EQ(CountClipboardFormats(), 3);
  std::vector<UINT> formats;
  // Zero starts the walk and each format leads to the next, until zero ends it. The clipboard must
  // be open for this.
  for (UINT f = EnumClipboardFormats(0); f; f = EnumClipboardFormats(f)) formats.push_back(f);
  // The private format was set first but is expected last, so this is not the order of setting.
  EXPECT_EQ(formats, (std::vector<UINT>{CF_BITMAP, CF_METAFILEPICT, format}));
  CloseClipboard();

  ASSERT_TRUE(OpenClipboard(two_));
  EXPECT_EQ(TextOf(GetClipboardData(format)), "100,200,500,500");
  auto* read =
      static_cast<METAFILEPICT*>(GlobalLock(static_cast<HGLOBAL>(GetClipboardData(CF_METAFILEPICT))));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->xExt, 1000);
  EXPECT_EQ(read->hMF, metafile);
  // Unlocks through picture, which is the handle the lock above was taken on.
  GlobalUnlock(picture);
  // All three are freed by the next emptying, the bitmap and metafile too.
  ASSERT_TRUE(EmptyClipboard());
  EXPECT_EQ(GetObjectType(bitmap), 0u);
  EXPECT_EQ(GlobalSize(picture), 0u);
  EXPECT_EQ(GlobalSize(own), 0u);
  CloseClipboard();
}

TEST_F(ClipboardTest, ARefusedFormatIsRefusedAloneWhileSet) {
  ASSERT_TRUE(OpenClipboard(one_));
  ASSERT_TRUE(EmptyClipboard());
  const UINT own = RegisterClipboardFormat("CF_REFUSED_TEST_FORMAT");
  HGLOBAL text = TextBlock("kept"), refused = TextBlock("refused");
  // The refusal applies to this one format and lasts until it is switched off, so CF_TEXT still
  // goes through.
  win::RefuseClipboardFormatForTesting(own, true);
  EXPECT_EQ(SetClipboardData(own, refused), nullptr);
  EXPECT_EQ(TextOf(refused), "refused");  // still the caller's
  EXPECT_EQ(SetClipboardData(CF_TEXT, text), text);
  win::RefuseClipboardFormatForTesting(own, false);
  EXPECT_EQ(SetClipboardData(own, refused), refused);
  // Both blocks were accepted in the end, so the test doesn't free them.
  EXPECT_TRUE(CloseClipboard());
}

TEST_F(ClipboardTest, InjectedFailuresFailEachStep) {
  using win::ClipboardStep;
  win::FailClipboardStepForTesting(ClipboardStep::Open, true);
  EXPECT_FALSE(OpenClipboard(one_));
  // A failure stays on until switched off, so each is cleared before the step is tried again for
  // real.
  win::FailClipboardStepForTesting(ClipboardStep::Open, false);
  ASSERT_TRUE(OpenClipboard(one_));
  win::FailClipboardStepForTesting(ClipboardStep::Empty, true);
  EXPECT_FALSE(EmptyClipboard());
  win::FailClipboardStepForTesting(ClipboardStep::Empty, false);
  ASSERT_TRUE(EmptyClipboard());
  HGLOBAL block = TextBlock("x");
  win::FailClipboardStepForTesting(ClipboardStep::Set, true);
  EXPECT_EQ(SetClipboardData(CF_TEXT, block), nullptr);
  EXPECT_EQ(TextOf(block), "x");  // still the caller's
  win::FailClipboardStepForTesting(ClipboardStep::Set, false);
  win::FailClipboardStepForTesting(ClipboardStep::Close, true);
  // A failed close leaves the clipboard open, which is why the second close can succeed.
  EXPECT_FALSE(CloseClipboard());
  win::FailClipboardStepForTesting(ClipboardStep::Close, false);
  EXPECT_TRUE(CloseClipboard());
  // The only attempt to set this block was refused, so it is freed here.
  GlobalFree(block);
}
