/*
 * Drives a real log window through the paths a message can take: into the edit control, into the
 * record list, onto the progress label and out to a saved file. The fixture registers the window
 * as the shared messages window, which is how LogProgress finds it. Dialog and message box answers
 * are queued before the call that opens them.
 */
#include "messages_window.h"

#include <gtest/gtest.h>
#include <win/commdlg.h>
#include <win/controls.h>
#include <win/testing/scripted_dialogs.h>
#include <win/testing/scripted_message_boxes.h>
#include <win/user.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "log_progress.h"
#include "session.h"

using namespace srvsetup;

namespace {

class MessagesWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window = new CMessagesWnd;
    ASSERT_TRUE(window->CreateLogWindow(nullptr));
    SetMessagesWindow(window);
  }
  void TearDown() override {
    // The session outlives the test, and its label window is already destroyed by now.
    TheSession().progressLabel = nullptr;
    window->DestroyWindow();  // the object deletes itself
    EXPECT_EQ(MessagesWindow(), nullptr);
  }
  CMessagesWnd* window = nullptr;
};

TEST_F(MessagesWindowTest, ShownRecordsGoToTheEditAndEveryLineIsKept) {
  window->AddLine("one");
  window->AddMessage("hidden", 10, 5, nullptr, FALSE);
  window->AddMessage("two", 10, 5, nullptr, TRUE);
  EXPECT_EQ(std::string(window->WindowText()), "\r\none\r\ntwo");
  const std::string line(1000, 'y');
  for (int i = 0; i < 100; ++i) window->AddLine(line.c_str());
  // The first two shown lines make 2 + 3 + 2 + 3 = 10 characters. Each further line adds its 1000
  // characters and the \r\n put before it, so 1002. The total of 100210 also shows that the edit
  // drops no old text.
  EXPECT_EQ(window->WindowText().GetLength(), 10 + 100 * 1002);
}

TEST_F(MessagesWindowTest, ProgressLineIsShownKeptHiddenAndLabelled) {
  HWND label = CreateWindow("STATIC", "", WS_POPUP, 0, 0, 100, 20, nullptr, nullptr, nullptr, nullptr);
  TheSession().progressLabel = label;
  LogProgress("Creating database VUDI");
  // One call leaves two records, the shown one at the head and the hidden one with the plain text
  // at the tail.
  ASSERT_EQ(window->records().GetCount(), 2);
  auto* shown = static_cast<CMessageRecord*>(window->records().GetHead());
  auto* hidden = static_cast<CMessageRecord*>(window->records().GetTail());
  EXPECT_TRUE(shown->shown());
  EXPECT_FALSE(hidden->shown());
  EXPECT_EQ(hidden->severity(), 0);
  EXPECT_EQ(std::string(hidden->text()), "Creating database VUDI");
  char text[64] = {};
  GetWindowText(label, text, sizeof text);
  EXPECT_STREQ(text, "Creating database VUDI");
  DestroyWindow(label);
}

}  // namespace

namespace {

TEST_F(MessagesWindowTest, SaveMessagesWritesTheLogAndTellsTheOutcome) {
  win::testing::ScriptedDialogs dialogs;
  win::testing::ScriptedMessageBoxes boxes;
  const std::string path = ::testing::TempDir() + "/srvsetup-saved-log.txt";
  std::remove(path.c_str());
  window->AddLine("one");
  window->AddMessage("hidden", 10, 5, nullptr, FALSE);
  auto answerPath = [&dialogs](const std::string& file) {
    // The path is captured by value because the answer runs later, inside SaveMessages, when the
    // parameter is gone.
    dialogs.Answer([file](HWND dialog) {
      SetDlgItemText(dialog, edt1, file.c_str());
      SendDlgItemMessage(dialog, IDOK, BM_CLICK, 0, 0);
    });
  };
  answerPath(path);
  boxes.Answer(IDOK);
  window->SaveMessages();
  std::ifstream file(path, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()),
            "one\r\nhidden\r\n");
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.boxes()[0].text, "File saved.");
  EXPECT_TRUE(boxes.boxes()[0].flags & MB_ICONINFORMATION);
  std::remove(path.c_str());

  // Without clearing, the count below would be 2 and index 0 would still be the box of the first
  // save.
  boxes.clear();
  // An existing file that can't be written, so the dialog gets a path and the failure comes from
  // the save itself.
  answerPath("/proc/version");
  boxes.Answer(IDOK);
  window->SaveMessages();
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.boxes()[0].text, "ERROR while saving the file !");
  EXPECT_TRUE(boxes.boxes()[0].flags & MB_ICONERROR);
}

}  // namespace
