// CGrBaseView's paste: a copy in one document pasted in another of the
// same host gives the same records.
#include <win/clipboard.h>

#include <string>

#include "diagram_fixture.h"
#include "host_fixture.h"

namespace diagkit_test {
namespace {

// Copies model objects from one document, pastes them into a second one through the menu commands,
// and compares what both documents save. SetUp empties the clipboard, which is also what gives the
// second test nothing to paste. The tests look at the modified flag and the undo text as well.
constexpr UINT kEditCopy = 57634, kEditPaste = 57637;

class ViewPasteTest : public DiagramHostTest {
 protected:
  CRuntimeClass* DocumentClass() override { return RUNTIME_CLASS(SameModelDocument); }
  void SetUp() override {
    DiagramHostTest::SetUp();
    ASSERT_TRUE(OpenClipboard(main_->GetSafeHwnd()));
    EmptyClipboard();
    CloseClipboard();
  }
};

TEST_F(ViewPasteTest, ACopyPastedInAnotherDocumentGivesTheSameRecords) {
  HostDiagramView* source = OpenDiagram();
  HostDiagramView* target = OpenDiagram();
  ASSERT_TRUE(source && target);
  // The source objects are laid out from the target's paste corner, so that the pasted ones can
  // have equal coordinates and the saved records can be compared directly.
  const POINT corner = PasteCorner(target);
  AddModelObjects(source, corner);
  source->SendMessage(WM_COMMAND, 57642, 0);  // select all
  source->SendMessage(WM_COMMAND, kEditCopy, 0);
  ASSERT_TRUE(IsClipboardFormatAvailable(app_.m_nClipboardFormat));
  // Cleared so that a hint found later comes from the paste.
  target->hints.clear();
  target->SendMessage(WM_COMMAND, kEditPaste, 0);
  EXPECT_EQ(SaveModel(*target->GetDocument()), SaveModel(*source->GetDocument()));
  EXPECT_TRUE(target->GetDocument()->IsModified());
  EXPECT_FALSE(target->hints.empty());
  char text[256] = "";
  DiagramOf(target).GetUndoString(&target->m_GraphContext, text);
  EXPECT_STREQ(text, "Undo paste");
}

TEST_F(ViewPasteTest, APasteOfNothingLeavesTheDocumentUnmodified) {
  HostDiagramView* view = OpenDiagram();
  ASSERT_NE(view, nullptr);
  view->GetDocument()->SetModifiedFlag(FALSE);
  view->SendMessage(WM_COMMAND, kEditPaste, 0);
  // The flag was reset after opening, so only the paste could have set it.
  EXPECT_FALSE(view->GetDocument()->IsModified());
  EXPECT_TRUE(DiagramOf(view).m_ObjectList.IsEmpty());
  // Nor does an undo or redo with nothing to replay.
  view->SendMessage(WM_COMMAND, 57643, 0);
  view->SendMessage(WM_COMMAND, 57644, 0);
  EXPECT_FALSE(view->GetDocument()->IsModified());
}

}  // namespace
}  // namespace diagkit_test
