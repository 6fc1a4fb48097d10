// Texts longer than 2147483647 bytes, which the searches, counts and shift
// refuse. The text is one small block of memory mapped again and again.
#include <bigtext/bigtext.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>

#include "recorded_warnings.h"

namespace {

using bigtext_test::TakeWarningIds;

constexpr size_t kBlock = size_t{1} << 20;
constexpr size_t kLongLength = size_t{1} << 31;

// A text of 2^31 letters 'a' and its terminator, in little physical memory.
class LongText : public ::testing::Test {
 protected:
  void SetUp() override {
    size_ = kLongLength + static_cast<size_t>(sysconf(_SC_PAGESIZE));
    void* area = mmap(nullptr, size_, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    ASSERT_NE(area, MAP_FAILED);
    base_ = static_cast<char*>(area);
    int block = memfd_create("long-text", 0);
    ASSERT_GE(block, 0);
    ASSERT_EQ(ftruncate(block, kBlock), 0);
    void* first = mmap(nullptr, kBlock, PROT_READ | PROT_WRITE, MAP_SHARED, block, 0);
    ASSERT_NE(first, MAP_FAILED);
    std::memset(first, 'a', kBlock);
    munmap(first, kBlock);
    for (size_t at = 0; at < kLongLength; at += kBlock) {
      ASSERT_NE(mmap(base_ + at, kBlock, PROT_READ, MAP_SHARED | MAP_FIXED, block, 0), MAP_FAILED);
    }
    close(block);
    // The terminator page after the text, zero-filled.
    ASSERT_NE(mmap(base_ + kLongLength, size_ - kLongLength, PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0),
              MAP_FAILED);
  }
  void TearDown() override {
    if (base_ != nullptr) munmap(base_, size_);
  }
  char* base_ = nullptr;
  size_t size_ = 0;
};

TEST_F(LongText, SearchesAndCountsRefuseIt) {
  EXPECT_EQ(_hstrstr(base_, "ab"), nullptr);
  EXPECT_EQ(_hstristr("ab", base_), nullptr);
  EXPECT_EQ(TakeWarningIds(), (std::vector<int>{19, 20}));
  EXPECT_EQ(_hstrrstr(base_, base_), nullptr);
  EXPECT_EQ(TakeWarningIds(), (std::vector<int>{25, 26}));
  EXPECT_EQ(_hstrristr("ab", base_), nullptr);
  EXPECT_EQ(TakeWarningIds(), std::vector<int>{26});
  EXPECT_EQ(_hstrstrcnt(base_, "a"), -1);
  EXPECT_EQ(_hstrstrcnt("a", base_), -1);
  EXPECT_EQ(TakeWarningIds(), (std::vector<int>{81, 82}));
}

// Found at the very start, the occurrence is refused all the same.
TEST_F(LongText, AnOccurrenceAtTheStartIsRefusedToo) {
  hmap_handle map = _hmapdefine("a-z=A-Z");
  EXPECT_EQ(_hmapstrstr(map, base_, "AA"), nullptr);
  EXPECT_EQ(_hmapstristr(map, base_, "aa"), nullptr);
  EXPECT_EQ(TakeWarningIds(), (std::vector<int>{165, 165}));
  EXPECT_EQ(_hstrstr(base_, "aa"), nullptr);
  EXPECT_EQ(_hstrstrcnt(base_, "ab"), -1);
  EXPECT_EQ(TakeWarningIds(), (std::vector<int>{19, 81}));
  _hmapfree(map);
}

TEST_F(LongText, ShiftRefusesIt) {
  EXPECT_EQ(_hstrshift(base_, 1, '*', 1), nullptr);
  EXPECT_EQ(TakeWarningIds(), std::vector<int>{57});
}

TEST_F(LongText, OneByteShorterIsSearched) {
  const char* text = base_ + 1;
  EXPECT_EQ(_hstrstr(text, "aa"), text);
  EXPECT_EQ(_hstrrstr(text, "aa"), base_ + kLongLength - 2);
  EXPECT_TRUE(TakeWarningIds().empty());
}

}  // namespace
