#include "messages_window.h"

#include <gtest/gtest.h>
#include <win/user.h>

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
  EXPECT_EQ(window->WindowText().GetLength(), 10 + 100 * 1002);
}

TEST_F(MessagesWindowTest, ProgressLineIsShownKeptHiddenAndLabelled) {
  HWND label = CreateWindow("STATIC", "", WS_POPUP, 0, 0, 100, 20, nullptr, nullptr, nullptr, nullptr);
  TheSession().progressLabel = label;
  LogProgress("Creating database VUDI");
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
