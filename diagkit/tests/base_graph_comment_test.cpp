// CBaseGraph::HandleComment: the comment dialog's text replaces the
// object's comment, recorded for undo when the object's rights allow it.
#include <win/testing/scripted_dialogs.h>

#include <cstring>
#include <string>

#include "diagram_fixture.h"
#include "host_fixture.h"

namespace diagkit_test {
namespace {

// The dialog runs inside HandleComment, so each test hands its script to dialogs_ first, then
// calls HandleComment and compares the box's comments, the captions of the dialogs opened and the
// diagram's undo state. The scripts capture locals by reference, which works because they run
// before that call returns.
class HandleCommentTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    context_.InitGraphContext(main_->GetSafeHwnd(), &diagram_);
    box_ = new TestBox(&diagram_);
    box_->AddToGraphList();
    context_.m_SelectList.AddTail(box_);
    // The moving list is derived from the selection, so it is built only after box_ has been
    // selected.
    diagram_.BuildListOfObjectsToMove(&context_);
  }
  // Both lists hold plain pointers to box_, so they are emptied before the base class tears down
  // its part.
  void TearDown() override {
    context_.m_SelectList.RemoveAll();
    context_.m_MovingList.RemoveAll();
    HostTest::TearDown();
  }
  // Writes the slot directly, so preparing a comment adds no undo group to the ones a test counts.
  // The old text is released with delete[] and the new one comes from new char[], so the two forms
  // must stay paired. A null text leaves the slot without a comment.
  static void SetComment(CBaseGraph* object, int index, const char* text) {
    delete[] object->m_pComments[index];
    object->m_pComments[index] = text ? std::strcpy(new char[std::strlen(text) + 1], text) : nullptr;
  }
  static std::string Text(HWND dialog, int control) {
    char text[256] = "";
    GetDlgItemText(dialog, control, text, sizeof text);
    return text;
  }
  std::string UndoText() {
    char text[256] = "";
    diagram_.GetUndoString(&context_, text);
    return text;
  }

  // Declared before context_, which is given its address in SetUp: members are destroyed in
  // reverse order, so the diagram outlives the context.
  CGraphList diagram_;
  CGraphContext context_;
  TestBox* box_ = nullptr;
  win::testing::ScriptedDialogs dialogs_;
};

TEST_F(HandleCommentTest, OkReplacesTheCommentAndRecordsTheChange) {
  SetComment(box_, 0, "old text");
  std::string label, shown;
  dialogs_.Answer([&](HWND d) {
    label = Text(d, kCommentLabelControl);
    shown = Text(d, kCommentEditControl);
    SetDlgItemText(d, kCommentEditControl, "new\r\ntext");
    // Posted rather than sent, so the script finishes before the dialog acts on OK.
    PostMessage(d, WM_COMMAND, IDOK, 0);
  });
  box_->HandleComment(&context_, 0, 0, nullptr);
  EXPECT_EQ(dialogs_.captions(), (std::vector<std::string>{"Comment"}));
  EXPECT_EQ(label, "Comment");
  EXPECT_EQ(shown, "old text");
  ASSERT_NE(box_->m_pComments[0], nullptr);
  EXPECT_STREQ(box_->m_pComments[0], "new\r\ntext");
  EXPECT_EQ(box_->m_pComments[1], nullptr);
  EXPECT_EQ(diagram_.m_nUndoGroups, 1);
  EXPECT_EQ(UndoText(), "Undo change comment");
  // Undo puts the old comment back, redo the new one.
  diagram_.UndoOperation(&context_);
  ASSERT_NE(box_->m_pComments[0], nullptr);
  EXPECT_STREQ(box_->m_pComments[0], "old text");
  diagram_.RedoOperation(&context_);
  ASSERT_NE(box_->m_pComments[0], nullptr);
  EXPECT_STREQ(box_->m_pComments[0], "new\r\ntext");
}

TEST_F(HandleCommentTest, TheSecondCommentUnderAGivenTitle) {
  SetComment(box_, 0, "first");
  // Starts as "unread" so that the empty text expected below can only come from the script having
  // read the edit control.
  std::string label, shown = "unread";
  dialogs_.Answer([&](HWND d) {
    label = Text(d, kCommentLabelControl);
    shown = Text(d, kCommentEditControl);
    SetDlgItemText(d, kCommentEditControl, "second");
    PostMessage(d, WM_COMMAND, IDOK, 0);
  });
  char title[] = "Description";
  box_->HandleComment(&context_, 1, 0, title);
  EXPECT_EQ(label, "Description");
  EXPECT_EQ(shown, "");
  EXPECT_STREQ(box_->m_pComments[0], "first");
  ASSERT_NE(box_->m_pComments[1], nullptr);
  EXPECT_STREQ(box_->m_pComments[1], "second");
}

// Emptying the edit control stores a null pointer, not an empty string, and still counts as one
// change to undo.
TEST_F(HandleCommentTest, AnEmptiedCommentBecomesNone) {
  SetComment(box_, 0, "old text");
  dialogs_.Answer([](HWND d) {
    SetDlgItemText(d, kCommentEditControl, "");
    PostMessage(d, WM_COMMAND, IDOK, 0);
  });
  box_->HandleComment(&context_, 0, 0, nullptr);
  EXPECT_EQ(box_->m_pComments[0], nullptr);
  EXPECT_EQ(diagram_.m_nUndoGroups, 1);
}

TEST_F(HandleCommentTest, CancelAndReadOnlyChangeNothing) {
  SetComment(box_, 0, "kept");
  dialogs_.Answer([](HWND d) {
    SetDlgItemText(d, kCommentEditControl, "dropped");
    PostMessage(d, WM_COMMAND, IDCANCEL, 0);
  });
  box_->HandleComment(&context_, 0, 0, nullptr);
  // Starts true, so the later check fails unless the script ran and found OK disabled. The third
  // argument, 1 in this call, is what makes the dialog read-only.
  bool okEnabled = true;
  dialogs_.Answer([&](HWND d) {
    okEnabled = IsWindowEnabled(GetDlgItem(d, IDOK));
    PostMessage(d, WM_COMMAND, IDCANCEL, 0);
  });
  box_->HandleComment(&context_, 0, 1, nullptr);
  EXPECT_FALSE(okEnabled);
  EXPECT_STREQ(box_->m_pComments[0], "kept");
  EXPECT_EQ(diagram_.m_nUndoGroups, 0);
  // There are two comments: a third opens no dialog.
  box_->HandleComment(&context_, 2, 0, nullptr);
  EXPECT_EQ(dialogs_.captions().size(), 2u);
}

// The comment right governs only the recording: the new text is stored all the same, but no group
// is added and the undo text stays the bare "Undo".
TEST_F(HandleCommentTest, WithoutTheCommentRightTheChangeIsNotRecorded) {
  box_->rights = kAllRights & ~kRightComment;
  dialogs_.Answer([](HWND d) {
    SetDlgItemText(d, kCommentEditControl, "unrecorded");
    PostMessage(d, WM_COMMAND, IDOK, 0);
  });
  box_->HandleComment(&context_, 0, 0, nullptr);
  EXPECT_STREQ(box_->m_pComments[0], "unrecorded");
  EXPECT_EQ(diagram_.m_nUndoGroups, 0);
  EXPECT_EQ(UndoText(), "Undo");
}

}  // namespace
}  // namespace diagkit_test
