// The interface procedure that runs a step's batch at the record's nesting
// level, and the two questions about the object's cursors.
#include <gtest/gtest.h>
#include <parsecore/labels.h>

#include <string>
#include <vector>

#include "tree_fixture.h"

namespace procstep::testing {
namespace {

namespace label = parsecore::label;

// Checks the text of the procedure that wraps a step's batch, and the two yes-or-no questions
// about cursors. A record is first moved onto its statement with QVdbg_GetNextStepPoints, since
// the text is built for the statement it stands on. Build then fills the outputs with marker
// values before the call, so a test can tell a written result from an untouched one. The batch
// inside the procedure is compared with what QVdbg_GetNextStepText gives for the same record.
class InterfaceTest : public TreeTest {
 protected:
  void SetUp() override {
    TreeTest::SetUp();
    // Filled with a visible character, so an empty Text() after a refusal proves that the call
    // wrote a terminator itself.
    buffer_.assign(QVDBG_INTERFACE_SP_SIZE, '?');
  }
  // A record standing on its EXECUTE.
  sQVDBG* OnExecute() {
    sQVDBG* record = Init("create procedure p as\nexec q 1\n");
    int32_t signature = 0, number = 0, l1 = 0, c1 = 0, l2 = 0, c2 = 0;
    EXPECT_EQ(QVdbg_GetNextStepPoints(record, &signature, &number, &l1, &c1, &l2, &c2), 1);
    EXPECT_EQ(signature, static_cast<int32_t>(label::kExecute));
    TakeLines();
    return record;
  }
  int32_t Build(sQVDBG* record, int32_t n) {
    flags_ = 0xFFFF;
    // The address 1 is only a marker to compare against and must not be followed; a call that
    // leaves the pointers alone is found out by it.
    before_ = after_ = reinterpret_cast<char*>(1);
    return QVdbg_GetInterfaceSPtext(record, n, buffer_.data(), &flags_, &before_, &after_);
  }
  // The step's batch as the record gives it.
  static std::string Batch(sQVDBG* record) {
    char* before = nullptr;
    char* after = nullptr;
    const char* batch = QVdbg_GetNextStepText(record, nullptr, &before, &after, nullptr, nullptr, nullptr,
                                              nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    // A std::string must not be built from a null pointer, so a missing batch becomes a readable
    // word in the failure output.
    return batch ? batch : "(null)";
  }
  std::string Text() const { return buffer_.c_str(); }

  std::string buffer_;
  uint32_t flags_ = 0;
  char* before_ = nullptr;
  char* after_ = nullptr;
};

TEST_F(InterfaceTest, ANestedRecordCallsItselfDownToItsLevel) {
  sQVDBG* record = OnExecute();
  record->NestLevel = 3;
  ASSERT_EQ(Build(record, 7), 1);
  // Traced for level 3: the procedure is entered at @@nestlevel 1 and calls itself at 1 and 2. At
  // 3 the condition is false and the batch runs. The RETURN after the inner call keeps levels 2
  // and 1 from running the batch again on the way back.
  const std::string head =
      "CREATE PROC QVdbg_SP#7\r\n"
      "AS\r\n"
      "IF ( @@nestlevel < 3 )\r\n"
      "BEGIN\r\n"
      "  EXEC QVdbg_SP#7\r\n"
      "  RETURN\r\n"
      "END\r\n";
  const std::string text = Text();
  ASSERT_EQ(text.substr(0, head.size()), head);
  std::string batch = Batch(record);
  // The procedure's text ends in a line break; one is added to the expected batch only if it has
  // none.
  if (batch.back() != '\n') batch += "\r\n";
  EXPECT_EQ(text.substr(head.size()), batch);
  // The marker 0xFFFF already contains bit 0x2, so the next check means something only once the
  // marker is known to be overwritten.
  EXPECT_NE(flags_, 0xFFFFu);
  EXPECT_NE(flags_ & 0x2, 0u);
  EXPECT_EQ(before_, record->BeforeCode);
  EXPECT_EQ(after_, record->AfterCode);
  EXPECT_TRUE(TakeLines().empty());
}

TEST_F(InterfaceTest, AtLevelOneTheBatchFollowsTheHeadAtOnce) {
  sQVDBG* record = OnExecute();
  ASSERT_EQ(record->NestLevel, 1);
  ASSERT_EQ(Build(record, 12), 1);
  // A procedure called from a plain batch is already at level 1, so no self-call is needed and the
  // guard is left out.
  const std::string head = "CREATE PROC QVdbg_SP#12\r\nAS\r\n";
  EXPECT_EQ(Text().substr(0, head.size()), head);
  EXPECT_EQ(Text().find("@@nestlevel <"), std::string::npos);
}

TEST_F(InterfaceTest, AStatementThatCallsNothingOrBadArgumentsAreRefused) {
  sQVDBG* record = Init("create procedure p as\nprint 'x'\n");
  ASSERT_NE(record, nullptr);
  int32_t signature = 0, number = 0, l1 = 0, c1 = 0, l2 = 0, c2 = 0;
  ASSERT_EQ(QVdbg_GetNextStepPoints(record, &signature, &number, &l1, &c1, &l2, &c2), 1);
  TakeLines();
  // The print statement calls nothing, so the request is refused, but the outputs are still reset:
  // empty text, flags 0 and null pointers in place of the markers.
  EXPECT_EQ(Build(record, 1), 0);
  EXPECT_TRUE(Messages({63}));
  EXPECT_EQ(Text(), "");
  EXPECT_EQ(flags_, 0u);
  EXPECT_EQ(before_, nullptr);
  EXPECT_EQ(after_, nullptr);
  // The flags and code pointers are optional.
  sQVDBG* calling = OnExecute();
  EXPECT_EQ(QVdbg_GetInterfaceSPtext(calling, 3, buffer_.data(), nullptr, nullptr, nullptr), 1);
  EXPECT_EQ(Text().rfind("CREATE PROC QVdbg_SP#3\r\nAS\r\n", 0), 0u);
  EXPECT_EQ(QVdbg_GetInterfaceSPtext(nullptr, 1, buffer_.data(), nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(QVdbg_GetInterfaceSPtext(record, 1, nullptr, nullptr, nullptr, nullptr), 0);
  // The null record is reported as 33 and the null buffer as 17, in the order of the two calls
  // above.
  EXPECT_TRUE(Messages({33, 17}));
}

TEST_F(InterfaceTest, TheCursorQuestions) {
  sQVDBG* record = Init("create procedure p as\nprint 'x'\n");
  ASSERT_NE(record, nullptr);
  // 7 is neither of the two possible answers, so each check shows that the call really stored one.
  int32_t answer = 7;
  record->CursorCount = 2;
  EXPECT_EQ(QVdbg_ExistsCursorsWithVars(record, &answer), 1);
  EXPECT_EQ(answer, 1);
  record->CursorCount = 0;
  EXPECT_EQ(QVdbg_ExistsCursorsWithVars(record, &answer), 1);
  EXPECT_EQ(answer, 0);
  answer = 7;
  EXPECT_EQ(QVdbg_AreSomeCursorsAliased(record, &answer), 1);
  EXPECT_EQ(answer, 0);
  // Asking about aliases loads the record as the current one; a caller relying on another loaded
  // record has to load that one again.
  EXPECT_EQ(Library().CurrentRecord, record);
  // On a Microsoft server nothing is loaded.
  sQVDBG* microsoft = Init("create procedure p as\nprint 'x'\n", 5);
  ASSERT_NE(microsoft, nullptr);
  answer = 7;
  EXPECT_EQ(QVdbg_AreSomeCursorsAliased(microsoft, &answer), 1);
  EXPECT_EQ(answer, 0);
  EXPECT_EQ(Library().CurrentRecord, record);
  // A cursor of the tree under an alias, asked while another record is
  // loaded and then again while its own tree is.
  sQVDBG* cursors = Init("create procedure p as\ndeclare c cursor for select 1\nopen c\n");
  ASSERT_NE(cursors, nullptr);
  Add(cursors, "c", SYMB_CURSOR);
  ASSERT_EQ(QVdbg_SetSymbolAlias(cursors, "c", "c_1"), 1);
  // Another record is loaded on purpose, so the first question has to switch to the tree of
  // cursors and the second finds it already in place.
  ASSERT_EQ(QVdbg_SetObjectAsCurrentOne(record, nullptr), 1);
  answer = 7;
  EXPECT_EQ(QVdbg_AreSomeCursorsAliased(cursors, &answer), 1);
  EXPECT_EQ(answer, 1);
  EXPECT_EQ(Library().CurrentRecord, cursors);
  answer = 7;
  EXPECT_EQ(QVdbg_AreSomeCursorsAliased(cursors, &answer), 1);
  EXPECT_EQ(answer, 1);
  EXPECT_EQ(QVdbg_ExistsCursorsWithVars(nullptr, &answer), 0);
  EXPECT_EQ(QVdbg_ExistsCursorsWithVars(record, nullptr), 0);
  EXPECT_EQ(QVdbg_AreSomeCursorsAliased(nullptr, &answer), 0);
  EXPECT_EQ(QVdbg_AreSomeCursorsAliased(record, nullptr), 0);
  // Both questions refuse alike: 33 for a null record, then 17 for a null answer address.
  EXPECT_TRUE(Messages({33, 17, 33, 17}));
}

}  // namespace
}  // namespace procstep::testing
