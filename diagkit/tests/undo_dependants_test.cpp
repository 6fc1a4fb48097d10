// Undo of operations that reach links and attached objects hanging on the
// objects they work on: an alignment that puts a link ending on a link back
// in line, and a paste whose label lands on a box of the diagram.
#include <diagkit/base_app.h>
#include <diagkit/operation.h>
#include <win/clipboard.h>
#include <win/kernel.h>

#include <string>
#include <vector>

#include "undo_fixture.h"

namespace diagkit_test {
namespace {

class UndoDependantsTest : public UndoTest {
 protected:
  void TearDown() override {
    if (OpenClipboard(nullptr)) {
      EmptyClipboard();
      CloseClipboard();
    }
    UndoTest::TearDown();
  }
  // Copies the selection to the clipboard as the view's copy does.
  void Copy() {
    HGLOBAL block = list->GetSelectedObjectsDescription(&context);
    ASSERT_NE(block, nullptr);
    ASSERT_TRUE(PutOnClipboard(window, block));
  }
};

TEST_F(UndoDependantsTest, UndoOfAnAlignmentGivesBackALinkEndingOnALink) {
  auto* a = AddBox(0, 0, 300, 200);
  auto* b = AddBox(1200, 400, 400, 200);
  auto* c = AddBox(500, 1500, 300, 200);
  auto* ab = AddLink(a, b);
  AddLink(ab, c);
  const std::vector<std::string> before = Records();
  for (int type : {1, 3, 10}) {
    SCOPED_TRACE(type);
    SelectOnly({a, b, c});
    list->RegisterOperation(&context, kOperationAlign);
    ASSERT_EQ(list->AlignSelectedObjects(&context, type), 1);
    ASSERT_NE(Records(), before);
    list->UndoOperation(&context);
    EXPECT_EQ(Records(), before);
  }
}

TEST_F(UndoDependantsTest, UndoOfAPasteRemovesALabelLandedOnABoxOfTheDiagram) {
  auto* alpha = AddBox(0, 0, 300, 200);
  alpha->SetObjectName(const_cast<char*>("Alpha"));
  AddLabel(alpha, 300, 0, 60, 40);
  SelectOnly({alpha});
  Copy();
  const std::vector<std::string> before = Records();
  // Without duplicates the box of the same name is skipped and the label
  // goes on the diagram's box.
  list->PasteObjects(&context);
  ASSERT_EQ(list->m_ObjectList.GetCount(), 3);
  EXPECT_EQ(alpha->m_AttachedList.GetCount(), 2);
  list->UndoOperation(&context);
  EXPECT_EQ(Records(), before);
  EXPECT_EQ(alpha->m_AttachedList.GetCount(), 1);
  list->RedoOperation(&context);
  EXPECT_EQ(list->m_ObjectList.GetCount(), 3);
  EXPECT_EQ(alpha->m_AttachedList.GetCount(), 2);
}

}  // namespace
}  // namespace diagkit_test
