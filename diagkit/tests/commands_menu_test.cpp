// A host's menu command handed to the selected objects.
#include <gtest/gtest.h>

#include <vector>

#include "commands_fixture.h"

namespace diagkit_test {
namespace {

// A box that answers commands with its own value and notes what it got.
class CommandBox : public TestBox {
 public:
  CommandBox(CGraphList* list, int answer) : TestBox(list), answer(answer) {}
  int HandleCommand(CGraphContext* context, unsigned command, int alone) override {
    calls.push_back({command, alone, context->m_bRefresh});
    context->m_bRefresh = 1;
    return answer;
  }
  struct Call {
    unsigned command;
    int alone;
    int refreshBefore;
    bool operator==(const Call& other) const {
      return command == other.command && alone == other.alone && refreshBefore == other.refreshBefore;
    }
  };
  int answer;
  std::vector<Call> calls;
};

using CommandsMenuTest = CommandsTest;

TEST_F(CommandsMenuTest, EverySelectedObjectGetsTheCommandInSelectionOrder) {
  auto* first = Add(new CommandBox(list, 5));
  auto* second = Add(new CommandBox(list, 0));
  auto* unselected = Add(new CommandBox(list, 9));
  context.m_SelectList.AddTail(second);
  context.m_SelectList.AddTail(first);
  context.m_bRefresh = 1;
  // The last selected object's answer.
  EXPECT_EQ(list->HandleMenuCommand(&context, 40001), 5);
  EXPECT_EQ(second->calls, (std::vector<CommandBox::Call>{{40001, 0, 0}}));
  EXPECT_EQ(first->calls, (std::vector<CommandBox::Call>{{40001, 0, 0}}));
  EXPECT_TRUE(unselected->calls.empty());
  // The last object's refresh request stays for the view.
  EXPECT_EQ(context.m_bRefresh, 1);

  context.m_SelectList.RemoveAll();
  context.m_SelectList.AddTail(unselected);
  EXPECT_EQ(list->HandleMenuCommand(&context, 7), 9);
  EXPECT_EQ(unselected->calls, (std::vector<CommandBox::Call>{{7, 1, 0}}));
}

TEST_F(CommandsMenuTest, NothingSelectedGivesZero) {
  auto* box = Add(new CommandBox(list, 5));
  EXPECT_EQ(list->HandleMenuCommand(&context, 40001), 0);
  EXPECT_TRUE(box->calls.empty());
}

}  // namespace
}  // namespace diagkit_test
