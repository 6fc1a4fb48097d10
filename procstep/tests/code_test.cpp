// The before, after and finish code of a record: in-place appends, growth
// by at least 16 KB, the 1 MB limit and failures that keep the text.
#include <gtest/gtest.h>

#include <string>

#include "dbg_code.h"
#include "symbols_fixture.h"

namespace procstep {
namespace {

// The record keeps a handle, a text pointer and a size for each of its three pieces of code. The
// tests compare these directly, because the function reports only success or failure.
class CodeTest : public testing::SymbolsTest {
 protected:
  void SetUp() override {
    SymbolsTest::SetUp();
    record_ = MakeRecord(Connect());
  }
  // The blocks stay locked as long as the record points into them, so each is unlocked before it
  // is freed. A piece that was never appended has a null handle and is skipped. The handles are
  // read from the record before the base class takes its own state down.
  void TearDown() override {
    for (HGLOBAL* handle :
         {&record_->BeforeCodeHandle, &record_->AfterCodeHandle, &record_->FinishCodeHandle})
      if (*handle) {
        GlobalUnlock(*handle);
        GlobalFree(*handle);
      }
    SymbolsTest::TearDown();
  }
  sQVDBG* record_ = nullptr;
};

// A null piece and an empty one both count as nothing: the call succeeds and no block is
// allocated. A null record fails even when there is text to add.
TEST_F(CodeTest, NothingToAppendChangesNothing) {
  EXPECT_EQ(QVdbg_AddEncapsulatingCode(record_, nullptr, "", nullptr), 1);
  EXPECT_EQ(record_->BeforeCodeHandle, nullptr);
  EXPECT_EQ(record_->AfterCode, nullptr);
  EXPECT_EQ(record_->FinishCodeSize, 0u);
  EXPECT_EQ(QVdbg_AddEncapsulatingCode(nullptr, "go\r\n", nullptr, nullptr), 0);
  EXPECT_TRUE(Messages({33}));
}

TEST_F(CodeTest, BlocksGrowByTheStepOrByThePieceWhenLarger) {
  ASSERT_EQ(QVdbg_AddEncapsulatingCode(record_, "go\r\n", nullptr, nullptr), 1);
  EXPECT_STREQ(record_->BeforeCode, "go\r\n");
  EXPECT_EQ(record_->BeforeCodeSize, 16384u);
  EXPECT_EQ(GlobalSize(record_->BeforeCodeHandle), 16384u);

  const std::string large(20000, 'x');
  // The piece needs 20,001 bytes with its terminator, more than the step of 16,384, so the block
  // is made exactly that large.
  ASSERT_EQ(QVdbg_AddEncapsulatingCode(record_, nullptr, large.c_str(), nullptr), 1);
  EXPECT_EQ(record_->AfterCodeSize, 20001u);
  EXPECT_EQ(record_->AfterCode, large);

  // 16,372 + 11 + 1 is not less than 16,384: the block grows.
  const std::string first(16372, 'f');
  ASSERT_EQ(QVdbg_AddEncapsulatingCode(record_, nullptr, nullptr, first.c_str()), 1);
  EXPECT_EQ(record_->FinishCodeSize, 16384u);
  const char* before = record_->FinishCode;
  ASSERT_EQ(QVdbg_AddEncapsulatingCode(record_, nullptr, nullptr, "0123456789\n"), 1);
  EXPECT_EQ(record_->FinishCodeSize, 32768u);
  // Growth moves the text to another block, so a pointer taken from the record earlier must not be
  // used after an append.
  EXPECT_NE(record_->FinishCode, before);
  EXPECT_EQ(record_->FinishCode, first + "0123456789\n");
  // A piece that fits is appended in place.
  ASSERT_EQ(QVdbg_AddEncapsulatingCode(record_, nullptr, nullptr, "go\r\n"), 1);
  EXPECT_EQ(record_->FinishCodeSize, 32768u);
  EXPECT_EQ(strlen(record_->FinishCode), 16372u + 11 + 4);
  EXPECT_TRUE(Messages({}));
}

// The limit applies to the block with its terminator. A refused piece leaves both the text and the
// size as they were, so a shorter one can still be appended afterwards.
TEST_F(CodeTest, NoBlockPassesOneMegabyte) {
  const std::string large(1000000, 'x');
  ASSERT_EQ(QVdbg_AddEncapsulatingCode(record_, large.c_str(), nullptr, nullptr), 1);
  EXPECT_EQ(record_->BeforeCodeSize, 1000001u);
  // 1,000,001 + 48,575 reaches the limit; one byte less is taken, the
  // block stopping at the limit.
  EXPECT_EQ(QVdbg_AddEncapsulatingCode(record_, std::string(48575, 'y').c_str(), nullptr, nullptr), 0);
  EXPECT_TRUE(Messages({21}));
  EXPECT_EQ(strlen(record_->BeforeCode), 1000000u);
  EXPECT_EQ(record_->BeforeCodeSize, 1000001u);
  ASSERT_EQ(QVdbg_AddEncapsulatingCode(record_, std::string(48574, 'y').c_str(), nullptr, nullptr), 1);
  EXPECT_EQ(record_->BeforeCodeSize, kCodeSizeLimit);
  EXPECT_EQ(strlen(record_->BeforeCode), 1048574u);
}

// The pieces are handled in the order before, after, finish, and the first failure ends the call.
// That is why "g" is not appended, although it would fit in its block.
TEST_F(CodeTest, AFailedPieceEndsTheCallAndKeepsEveryText) {
  ASSERT_EQ(QVdbg_AddEncapsulatingCode(record_, "a", nullptr, "f"), 1);
  EXPECT_STREQ(record_->BeforeCode, "a");
  EXPECT_STREQ(record_->FinishCode, "f");
  const std::string large(20000, 'x');
  win::FailGlobalMemoryForTesting(win::GlobalOp::Alloc, 1);
  EXPECT_EQ(QVdbg_AddEncapsulatingCode(record_, large.c_str(), nullptr, "g"), 0);
  EXPECT_TRUE(Messages({21}));
  EXPECT_STREQ(record_->BeforeCode, "a");
  EXPECT_STREQ(record_->FinishCode, "f");
  // An old block that cannot be unlocked: the new one is given back.
  const size_t blocks = win::LiveGlobalBlocks();
  // The new block exists by the time the old one is unlocked. On this failure it is freed again
  // and the record keeps the old one, so the number of live blocks does not change.
  win::FailGlobalMemoryForTesting(win::GlobalOp::Unlock, 1);
  EXPECT_EQ(QVdbg_AddEncapsulatingCode(record_, large.c_str(), nullptr, nullptr), 0);
  EXPECT_TRUE(Messages({22}));
  EXPECT_EQ(win::LiveGlobalBlocks(), blocks);
  EXPECT_STREQ(record_->BeforeCode, "a");
  EXPECT_EQ(record_->BeforeCodeSize, 16384u);
}

// Only growth is traced: the first call allocates three blocks and gives three lines, and the
// second fits into them and adds none. Other traced lines are filtered out by their prefix.
TEST_F(CodeTest, WithTracingEachGrowthIsReported) {
  Library().TraceFlag = 2;
  ASSERT_EQ(QVdbg_AddEncapsulatingCode(record_, "a", "b", "c"), 1);
  ASSERT_EQ(QVdbg_AddEncapsulatingCode(record_, "a", "b", "c"), 1);
  Library().TraceFlag = 0;
  std::vector<std::string> growths;
  for (const std::string& line : TakeLines())
    if (line.rfind("QVdbg_AddEncapsulatingCode(): ", 0) == 0) growths.push_back(line);
  EXPECT_EQ(
      growths,
      (std::vector<std::string>{
          "QVdbg_AddEncapsulatingCode(): Allocated a new buffer size for 'before' T-SQL code = 16384\r\n",
          "QVdbg_AddEncapsulatingCode(): Allocated a new buffer size for 'after' T-SQL code = 16384\r\n",
          "QVdbg_AddEncapsulatingCode(): Allocated a new buffer size for 'finish' T-SQL code = 16384\r\n"}));
}

}  // namespace
}  // namespace procstep
