/*
 * Checks how a message box is answered without a user: by a script that also records each box's
 * text, caption and flags, or, with no hook set, by its default button.
 */
#include <win/kernel.h>
#include <win/testing/scripted_message_boxes.h>

#include <gtest/gtest.h>

namespace {

TEST(MessageBoxTest, ScriptedAnswersAreRecorded) {
  win::testing::ScriptedMessageBoxes boxes;
  boxes.Answer(IDNO);
  EXPECT_EQ(MessageBox(nullptr, "Quit?", "Setup", MB_YESNO | MB_ICONQUESTION), IDNO);
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.boxes()[0].text, "Quit?");
  EXPECT_EQ(boxes.boxes()[0].caption, "Setup");
  EXPECT_EQ(boxes.boxes()[0].flags, MB_YESNO | MB_ICONQUESTION);
}

TEST(MessageBoxTest, DefaultButtons) {
  EXPECT_EQ(win::DefaultMessageBoxButton(MB_OK), IDOK);
  EXPECT_EQ(win::DefaultMessageBoxButton(MB_YESNO), IDYES);
  // The DEFBUTTON flag counts through the buttons of the box, so the second of Yes and No is No.
  EXPECT_EQ(win::DefaultMessageBoxButton(MB_YESNO | MB_DEFBUTTON2), IDNO);
  EXPECT_EQ(win::DefaultMessageBoxButton(MB_YESNOCANCEL | MB_DEFBUTTON3), IDCANCEL);
  EXPECT_EQ(win::DefaultMessageBoxButton(MB_OKCANCEL | MB_DEFBUTTON2), IDCANCEL);
}

TEST(MessageBoxTest, WithoutHookTheDefaultButtonAnswers) {
  // Takes out the current hook and keeps it to be put back.
  auto previous = win::SetMessageBoxHook(nullptr, nullptr);
  EXPECT_EQ(MessageBox(nullptr, "text", "caption", MB_RETRYCANCEL), IDRETRY);
  win::SetMessageBoxHook(previous, nullptr);
}

}  // namespace
