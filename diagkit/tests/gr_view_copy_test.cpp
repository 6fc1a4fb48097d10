// CGrBaseView's copy to the clipboard in its three formats, its failures
// with what they leave behind, and copy and paste between two documents.
#include <gdikit/gdi_cache.h>
#include <win/clipboard.h>
#include <win/gdi_surface.h>
#include <win/kernel.h>
#include <win/testing/scripted_message_boxes.h>

#include <cstring>
#include <string>

#include "diagram_fixture.h"
#include "host_fixture.h"

namespace diagkit_test {
namespace {

// Runs the view's copy, by DoEditCopy or by the menu command, and then reads the clipboard back to
// see what arrived. A test adds boxes with AddBox, marks some with Select, copies, and compares
// the formats, the private text or the bitmap's size with what it expects. Failures are switched
// on just before the copy, and live handle and block counts taken beforehand must return once the
// clipboard is emptied. The reading helpers open the clipboard themselves, so it has to be closed
// when they are called.
constexpr UINT kEditCopy = 57634;

class ViewCopyTest : public DiagramHostTest {
 protected:
  void SetUp() override {
    DiagramHostTest::SetUp();
    view_ = OpenDiagram();
    ASSERT_NE(view_, nullptr);
    // Zoom and origin are fixed so that no result depends on what opening the view chose.
    view_->m_GraphContext.m_nZoom = 1000;
    view_->m_GraphContext.m_nXOrigin = view_->m_GraphContext.m_nYOrigin = 0;
    // The clipboard starts empty and owned by no one of the test.
    ASSERT_TRUE(OpenClipboard(main_->GetSafeHwnd()));
    EmptyClipboard();
    CloseClipboard();
  }
  void TearDown() override {
    // The switches belong to no view or window and would outlast the test, so all four are turned
    // off whichever one it used.
    win::FailClipboardStepForTesting(win::ClipboardStep::Open, false);
    win::FailClipboardStepForTesting(win::ClipboardStep::Empty, false);
    win::FailClipboardStepForTesting(win::ClipboardStep::Set, false);
    win::FailClipboardStepForTesting(win::ClipboardStep::Close, false);
    DiagramHostTest::TearDown();
  }
  // Sizes are in tenths of a millimetre: 254 units are an inch, 96 pixels at 96 dpi. The box is
  // put into the diagram's list, and callers use the returned pointer without deleting it.
  TestBox* AddBox(int x, int y, int cx, int cy) {
    auto* box = new TestBox(&DiagramOf(view_));
    box->AddToGraphList();
    box->SetPosition(POINT{x, y});
    box->SetSize(POINT{cx, cy});
    return box;
  }
  // The object must be in the selection before the second call, which builds the list of objects
  // to move from the same context.
  void Select(CBaseGraph* object) {
    view_->m_GraphContext.m_SelectList.AddTail(object);
    DiagramOf(view_).BuildListOfObjectsToMove(&view_->m_GraphContext);
  }
  // The formats on the clipboard, in their order.
  std::vector<UINT> Formats() {
    std::vector<UINT> formats;
    if (!OpenClipboard(main_->GetSafeHwnd())) return formats;
    // Passing 0 asks for the first format and passing a format asks for the one after it, until 0
    // ends the list. A clipboard that cannot be opened gives an empty vector too.
    for (UINT f = EnumClipboardFormats(0); f; f = EnumClipboardFormats(f)) formats.push_back(f);
    CloseClipboard();
    return formats;
  }
  // The private block's text.
  std::string PrivateText() {
    std::string text;
    if (!OpenClipboard(main_->GetSafeHwnd())) return text;
    // The handle stays the clipboard's property, so it is locked and unlocked but not freed. The
    // text is copied out while the block is still locked and ends at its first null character.
    if (auto block = static_cast<HGLOBAL>(GetClipboardData(app_.m_nClipboardFormat))) {
      text = static_cast<const char*>(GlobalLock(block));
      GlobalUnlock(block);
    }
    CloseClipboard();
    return text;
  }
  // The size of the clipboard's bitmap, (0, 0) without one.
  SIZE BitmapSize() {
    SIZE size{0, 0};
    if (!OpenClipboard(main_->GetSafeHwnd())) return size;
    // This handle too remains the clipboard's: only its dimensions are read, and it is not
    // deleted.
    if (auto bitmap = static_cast<HBITMAP>(GetClipboardData(CF_BITMAP))) {
      BITMAP info{};
      GetObject(bitmap, sizeof info, &info);
      size = SIZE{info.bmWidth, info.bmHeight};
    }
    CloseClipboard();
    return size;
  }

  HostDiagramView* view_ = nullptr;
  win::testing::ScriptedMessageBoxes boxes_;
};

TEST_F(ViewCopyTest, WithoutASelectionOnlyPicturesOfTheWholeDiagram) {
  AddBox(0, 0, 254, 254);
  AddBox(2540, 0, 254, 254);
  EXPECT_EQ(view_->DoEditCopy(), 1);
  EXPECT_EQ(Formats(), (std::vector<UINT>{CF_BITMAP}));
  // Both boxes with 2 mm around them at 96 dpi: 2834 units.
  const SIZE size = BitmapSize();
  // The arithmetic gives 2834 * 96 / 254 = 1071 pixels across and 294 * 96 / 254 = 111 down; the
  // tolerance of 2 takes up rounding.
  EXPECT_NEAR(size.cx, (2794 + 40) * 96 / 254, 2);
  EXPECT_NEAR(size.cy, (254 + 40) * 96 / 254, 2);
  app_.m_bMetaFile = 1;
  EXPECT_EQ(view_->DoEditCopy(), 1);
  // The list is compared whole, so the second copy must have replaced the first one's bitmap and
  // not added to it.
  EXPECT_EQ(Formats(), (std::vector<UINT>{CF_BITMAP, CF_METAFILEPICT}));
  EXPECT_EQ(boxes_.count(), 0u);
}

TEST_F(ViewCopyTest, ASelectionAddsThePrivateBlockOfItsObjects) {
  TestBox* box = AddBox(100, 200, 400, 300);
  AddBox(2540, 0, 254, 254);
  Select(box);
  view_->SendMessage(WM_COMMAND, kEditCopy, 0);
  EXPECT_EQ(Formats(), (std::vector<UINT>{CF_BITMAP, app_.m_nClipboardFormat}));
  const std::string text = PrivateText();
  // The record opens with left, top, right and bottom: 100 + 400 and 200 + 300 both give 500.
  // Fifteen characters, twelve spaces and the line end make the 29.
  EXPECT_EQ(text.substr(0, 29), "100,200,500,500            \r\n");
  // The bitmap holds the selected box alone.
  EXPECT_NEAR(BitmapSize().cx, (400 + 40) * 96 / 254, 2);
}

TEST_F(ViewCopyTest, CopyIsRefusedWhileTheLeftButtonIsDown) {
  AddBox(0, 0, 254, 254);
  // The button is only simulated, and it is released before the checks so that no later step sees
  // it held down.
  win::SetKeyDownForTesting(VK_LBUTTON, true);
  view_->SendMessage(WM_COMMAND, kEditCopy, 0);
  win::ReleaseAllKeysForTesting();
  EXPECT_TRUE(Formats().empty());
}

TEST_F(ViewCopyTest, EachFailureIsShownAndLeavesNoHandleBehind) {
  // One row is one copy. `failing` matters only where `fail` is true; the other rows name a step
  // just to fill the field. A result of 1 does not mean that something was copied: the empty
  // diagram gives 1 with a message and no formats.
  struct Case {
    const char* name;
    bool objects, select, metafile, bigBitmap;
    win::ClipboardStep failing;
    bool fail;
    int result;
    const char* message;  // null: none
    std::vector<UINT> formats;
  };
  const UINT own = app_.m_nClipboardFormat;
  const Case cases[] = {
      {"empty diagram", false, false, false, false, win::ClipboardStep::Open, false, 1, "No graphic !", {}},
      {"no bitmap",
       true,
       false,
       false,
       true,
       win::ClipboardStep::Open,
       false,
       0,
       "Not enough memory to create a large bitmap !\r\nNothing done.",
       {}},
      {"metafile only",
       true,
       true,
       true,
       true,
       win::ClipboardStep::Open,
       false,
       1,
       "Not enough memory to create a large bitmap !\r\nGraphic copied only as a metafile picture.",
       {CF_METAFILEPICT, own}},
      {"open refused",
       true,
       true,
       true,
       false,
       win::ClipboardStep::Open,
       true,
       0,
       "Error while putting image in the clipboard !",
       {}},
      {"empty refused",
       true,
       true,
       true,
       false,
       win::ClipboardStep::Empty,
       true,
       0,
       "Error while putting image in the clipboard !",
       {}},
      {"formats refused",
       true,
       true,
       true,
       false,
       win::ClipboardStep::Set,
       true,
       0,
       "Error while putting image in the clipboard !",
       {}},
      {"close refused",
       true,
       true,
       false,
       false,
       win::ClipboardStep::Close,
       true,
       0,
       "Error while putting image in the clipboard !",
       {CF_BITMAP, own}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CGraphList& diagram = DiagramOf(view_);
    // Both lists hold pointers to the diagram's objects, so they are emptied before those objects
    // are deleted.
    view_->m_GraphContext.m_SelectList.RemoveAll();
    view_->m_GraphContext.m_MovingList.RemoveAll();
    while (!diagram.m_ObjectList.IsEmpty())
      delete static_cast<CBaseGraph*>(diagram.m_ObjectList.RemoveTail());
    ASSERT_TRUE(OpenClipboard(main_->GetSafeHwnd()));
    EmptyClipboard();
    CloseClipboard();
    // With its margins the wide box needs 60040 * 300 / 254, about 70900 pixels across.
    if (c.objects) {
      // 6 m wide: too wide for a bitmap at 300 dpi.
      TestBox* box = AddBox(-30000, 0, c.bigBitmap ? 60000 : 254, 254);
      if (c.select) Select(box);
    }
    app_.m_bMetaFile = c.metafile;
    int dpi = 0;
    win::GetScreenFormat(nullptr, nullptr, nullptr, &dpi);
    // InitGraphics follows each change of the screen format, here and when the old dpi is put back
    // after the copy.
    if (c.bigBitmap) {
      win::SetScreenFormat(0, 0, 0, 300);
      InitGraphics();
    }
    // Counted once the boxes and the screen format are in place, so that their own handles and
    // blocks are not mistaken for leftovers of the copy.
    const size_t gdi = win::LiveGdiObjects(), blocks = win::LiveGlobalBlocks();
    win::FailClipboardStepForTesting(c.failing, c.fail);
    boxes_.clear();
    if (c.message) boxes_.Answer(IDOK);
    EXPECT_EQ(view_->DoEditCopy(), c.result);
    // Turned off before the test uses the clipboard itself; with Open still failing, the checks
    // below could not open it.
    win::FailClipboardStepForTesting(c.failing, false);
    if (c.bigBitmap) {
      win::SetScreenFormat(0, 0, 0, dpi);
      InitGraphics();
    }
    ASSERT_EQ(boxes_.count(), c.message ? 1u : 0u);
    if (c.message) {
      EXPECT_EQ(boxes_.boxes()[0].text, c.message);
    }
    if (c.failing == win::ClipboardStep::Close && c.fail) {
      // The clipboard stayed open; what it took is its own.
      CloseClipboard();
    }
    // In the row with the refused close the formats were already handed over, so they are still
    // there although the copy returned 0.
    EXPECT_EQ(Formats(), c.formats);
    // Whatever the clipboard holds is freed when it is emptied.
    ASSERT_TRUE(OpenClipboard(main_->GetSafeHwnd()));
    EmptyClipboard();
    CloseClipboard();
    // A higher count here would be a handle that the copy created and neither gave to the
    // clipboard nor freed.
    EXPECT_EQ(win::LiveGdiObjects(), gdi);
    EXPECT_EQ(win::LiveGlobalBlocks(), blocks);
  }
}

// Each round refuses one of the three formats. The copy reports the error and returns 0, yet the
// other two stay: with CF_BITMAP refused, the metafile and the private block remain.
TEST_F(ViewCopyTest, AFormatTheClipboardRefusesIsFreedWithTheOthersKept) {
  TestBox* box = AddBox(0, 0, 254, 254);
  Select(box);
  app_.m_bMetaFile = 1;
  for (UINT refused : {CF_BITMAP, CF_METAFILEPICT, app_.m_nClipboardFormat}) {
    ASSERT_TRUE(OpenClipboard(main_->GetSafeHwnd()));
    EmptyClipboard();
    CloseClipboard();
    const size_t gdi = win::LiveGdiObjects(), blocks = win::LiveGlobalBlocks();
    win::RefuseClipboardFormatForTesting(refused, true);
    boxes_.Answer(IDOK);
    EXPECT_EQ(view_->DoEditCopy(), 0) << refused;
    win::RefuseClipboardFormatForTesting(refused, false);
    ASSERT_EQ(boxes_.count(), 1u);
    EXPECT_EQ(boxes_.boxes()[0].text, "Error while putting image in the clipboard !");
    boxes_.clear();
    std::vector<UINT> kept{CF_BITMAP, CF_METAFILEPICT, app_.m_nClipboardFormat};
    std::erase(kept, refused);
    std::vector<UINT> formats = Formats();
    // Both lists are sorted because this test is about which formats survive, not their order.
    std::sort(formats.begin(), formats.end());
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(formats, kept) << refused;
    ASSERT_TRUE(OpenClipboard(main_->GetSafeHwnd()));
    EmptyClipboard();
    CloseClipboard();
    EXPECT_EQ(win::LiveGdiObjects(), gdi) << refused;
    EXPECT_EQ(win::LiveGlobalBlocks(), blocks) << refused;
  }
}

TEST_F(ViewCopyTest, NothingOnThePictureCopiesNothing) {
  TestBox* a = AddBox(0, 0, 254, 254);
  TestBox* b = AddBox(2540, 0, 254, 254);
  auto* link = new TestLink(&DiagramOf(view_));
  link->AddToGraphList();
  link->AttachToTwoObjects(a, b);
  // A link alone is not on the picture without its two ends.
  Select(link);
  // The selection is not empty, so the copy does not fall back to the whole diagram. It finds
  // nothing to draw and returns 1 without the message an empty diagram gets.
  EXPECT_EQ(view_->DoEditCopy(), 1);
  EXPECT_TRUE(Formats().empty());
  EXPECT_EQ(boxes_.count(), 0u);
}

TEST_F(ViewCopyTest, AFailedPrivateBlockCopiesNothing) {
  TestBox* box = AddBox(0, 0, 254, 254);
  Select(box);
  const size_t blocks = win::LiveGlobalBlocks();
  win::FailGlobalMemoryForTesting(win::GlobalOp::Alloc, 1);
  boxes_.Answer(IDOK);
  EXPECT_EQ(view_->DoEditCopy(), 0);
  ASSERT_EQ(boxes_.count(), 1u);
  EXPECT_EQ(boxes_.boxes()[0].text, "Not enough memory !\r\nNothing done.");
  // The bitmap is not offered alone when the private block fails: the clipboard stays as empty as
  // it was.
  EXPECT_TRUE(Formats().empty());
  EXPECT_EQ(win::LiveGlobalBlocks(), blocks);
  // Without a selection a metafile that cannot be made copies nothing, silently.
  view_->m_GraphContext.m_SelectList.RemoveAll();
  // With nothing selected no private block is due, so the failed allocation strikes the metafile
  // instead.
  app_.m_bMetaFile = 1;
  win::FailGlobalMemoryForTesting(win::GlobalOp::Alloc, 1);
  EXPECT_EQ(view_->DoEditCopy(), 1);
  // Still the one box from the first half, as the list was not cleared in between.
  EXPECT_EQ(boxes_.count(), 1u);
  EXPECT_TRUE(Formats().empty());
}

}  // namespace
}  // namespace diagkit_test
