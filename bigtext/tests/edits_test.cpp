// Reverse, shift, insertion and swap of texts in their buffers.
#include <bigtext/bigtext.h>
#include <gtest/gtest.h>
#include <win/kernel.h>

#include <cstring>
#include <string>

#include "recorded_warnings.h"

namespace {

using bigtext_test::TakeWarningIds;

// Edits texts inside buffers owned by the caller and checks the returned pointer, the resulting
// text and the warnings. Reversing, shifting and inserting return the pointer they were given, or
// null when they refuse; swapping returns TRUE or FALSE. Warnings collect across calls, so a test
// takes them after a group of calls and compares their ids in call order. The swap tests also
// count live global memory blocks and make single memory operations fail.
TEST(Reverse, InPlace) {
  char text[] = "abcd";
  EXPECT_EQ(_hstrrev(text), text);
  EXPECT_STREQ(text, "dcba");
  char odd[] = "abc";
  EXPECT_STREQ(_hstrrev(odd), "cba");
  char empty[] = "";
  EXPECT_STREQ(_hstrrev(empty), "");
  EXPECT_EQ(_hstrrev(nullptr), nullptr);
  EXPECT_EQ(TakeWarningIds(), std::vector<int>{55});
}

// A nonzero keepLength holds the text at its old length, so "uvwxyz" by 2 becomes "**uvwx" and
// loses its end. With 0 the text grows instead: "abc" by 2 becomes "**abc", and the buffer needs
// that extra room.
struct ShiftCase {
  const char* text;
  int32_t offset;
  int keepLength;
  const char* result;
};

TEST(Shift, Table) {
  const ShiftCase cases[] = {
      {"uvwxyz", 2, 1, "**uvwx"}, {"uvwxyz", -2, 1, "wxyz**"}, {"abc", 2, 0, "**abc"}, {"abc", 0, 1, "abc"},
      {"abc", 3, 1, "***"},       {"abc", -3, 1, "***"},       {"", 2, 0, "**"},
  };
  for (const ShiftCase& c : cases) {
    // A fresh buffer for each row; the longest result has 6 characters, so 16 bytes are enough.
    char buffer[16] = {};
    std::strcpy(buffer, c.text);
    EXPECT_EQ(_hstrshift(buffer, c.offset, '*', c.keepLength), buffer);
    EXPECT_STREQ(buffer, c.result) << c.text << " by " << c.offset;
  }
  EXPECT_TRUE(TakeWarningIds().empty());
}

// With keepLength 0 a negative offset writes in front of the pointer passed in, so those bytes
// must belong to the same buffer.
TEST(Shift, NegativeOffsetPullsTheTextBack) {
  // The replacement family closes a gap this way, with zero bytes as fill.
  char buffer[] = "ab--cdef";
  char* rest = buffer + 4;
  // The result is still the old position, although the moved text now starts two bytes before it.
  EXPECT_EQ(_hstrshift(rest, -2, '\0', 0), rest);
  EXPECT_STREQ(buffer, "abcdef");
  // A string comparison would stop at the first zero; nine bytes include the two vacated ones and
  // the terminator.
  EXPECT_EQ(std::memcmp(buffer, "abcdef\0\0\0", 9), 0);
}

// With keepLength set, the offset may equal the length but not exceed it: 3 blanks "abc"
// completely in the table above, while 4 and -4 are refused and leave the text alone.
TEST(Shift, RefusesWhatWouldCorruptTheBuffer) {
  char buffer[8] = "abc";
  EXPECT_EQ(_hstrshift(buffer, 4, '*', 1), nullptr);
  EXPECT_EQ(_hstrshift(buffer, -4, '*', 1), nullptr);
  EXPECT_STREQ(buffer, "abc");
  EXPECT_EQ(_hstrshift(nullptr, 1, '*', 0), nullptr);
  const auto warnings = bigtext_test::TakeWarnings();
  ASSERT_EQ(warnings.size(), 3u);
  EXPECT_EQ(warnings[0].id, 194);
  EXPECT_EQ(warnings[0].message.rfind("_hstrshift() - Warning: <offset>", 0), 0u) << warnings[0].message;
  EXPECT_EQ(warnings[1].id, 194);
  EXPECT_EQ(warnings[2].id, 56);
}

TEST(Insert, Table) {
  char buffer[32] = "world";
  EXPECT_EQ(_hstrins(buffer, "new "), buffer);
  EXPECT_STREQ(buffer, "new world");
  EXPECT_EQ(_hstrins(buffer, ""), buffer);
  EXPECT_STREQ(buffer, "new world");
  // A null source leaves the text as it is and still returns the destination, with warning 9; an
  // empty source does the same without a warning.
  EXPECT_EQ(_hstrins(buffer, nullptr), buffer);
  EXPECT_STREQ(buffer, "new world");
  EXPECT_EQ(_hstrins(nullptr, "x"), nullptr);
  EXPECT_EQ(TakeWarningIds(), (std::vector<int>{9, 8}));
  // A source taken from the destination's own text.
  char own[32] = "abc";
  // The inserted bytes lie in the text that has to move. "bcabc" is right only if they are taken
  // as they were before the move.
  EXPECT_STREQ(_hstrins(own, own + 1), "bcabc");
}

// Positions are offsets into text, because each row works on its own copy.
struct SwapCase {
  const char* text;
  size_t dest, destLength, src, srcLength;
  const char* result;
};

// In the first row both lengths are 0, yet "Hello", up to the other area, and "World", up to the
// terminator, are exchanged. Areas of unequal length move the text between them: in
// "[one]..[three]!" the dots go from index 5 to 7. The total length stays the same, so no spare
// room is needed, and either area may come first.
TEST(Swap, AreasOfOneString) {
  const SwapCase cases[] = {
      {"HelloWorld", 0, 0, 5, 0, "WorldHello"},
      {"ab-xyz", 0, 2, 3, 3, "xyz-ab"},
      {"ab-xyz", 3, 3, 0, 2, "xyz-ab"},
      {"abc-xy", 0, 3, 4, 2, "xy-abc"},
      {"abc-xy", 4, 2, 0, 3, "xy-abc"},
      {"a--b", 0, 1, 3, 1, "b--a"},
      {"[one]..[three]!", 0, 5, 7, 7, "[three]..[one]!"},
      {"abc", 0, 0, 3, 0, "abc"},  // an empty area: nothing to do
  };
  for (const SwapCase& c : cases) {
    std::string text = c.text;
    EXPECT_EQ(_hstrswap(text.data() + c.dest, static_cast<uint32_t>(c.destLength), text.data() + c.src,
                        static_cast<uint32_t>(c.srcLength)),
              TRUE);
    EXPECT_EQ(text, c.result) << c.text;
  }
  // Shows that no swap has left a temporary block behind.
  EXPECT_EQ(win::LiveGlobalBlocks(), 0u);
  EXPECT_TRUE(TakeWarningIds().empty());
}

// Separate buffers have no common text to shift, so both areas must have the same length.
TEST(Swap, EqualAreasOfTwoBuffers) {
  char first[] = "abcd";
  char second[] = "wxyz";
  EXPECT_EQ(_hstrswap(first + 1, 2, second, 2), TRUE);
  EXPECT_STREQ(first, "awxd");
  EXPECT_STREQ(second, "bcyz");
  EXPECT_EQ(_hstrswap(first, 0, first, 0), TRUE);
  EXPECT_STREQ(first, "awxd");
}

// Unequal areas are accepted only within one string. In split, the zero at index 2 ends the string
// before the second area, so the two count as separate.
TEST(Swap, RefusedAreas) {
  char text[] = "abcdef";
  EXPECT_EQ(_hstrswap(text, 3, text + 2, 3), FALSE);  // overlapping
  char other[] = "xy";
  EXPECT_EQ(_hstrswap(text, 3, other, 2), FALSE);  // unequal, in two strings
  char split[] = "ab\0cd";
  EXPECT_EQ(_hstrswap(split, 2, split + 3, 1), FALSE);  // a zero byte between
  EXPECT_STREQ(text, "abcdef");
  EXPECT_STREQ(other, "xy");
  EXPECT_EQ(_hstrswap(nullptr, 1, text, 1), FALSE);
  EXPECT_EQ(_hstrswap(text, 1, nullptr, 1), FALSE);
  const auto warnings = bigtext_test::TakeWarnings();
  ASSERT_EQ(warnings.size(), 5u);
  EXPECT_EQ(warnings[0].message.rfind("_hstrswap() - Warning: the areas", 0), 0u) << warnings[0].message;
  std::vector<int> ids;
  for (const auto& w : warnings) ids.push_back(w.id);
  EXPECT_EQ(ids, (std::vector<int>{195, 195, 195, 118, 119}));
}

TEST(Swap, MemoryFailures) {
  char text[] = "ab-xyz";
  win::FailGlobalMemoryForTesting(win::GlobalOp::Alloc, 1);
  EXPECT_EQ(_hstrswap(text, 2, text + 3, 3), FALSE);
  EXPECT_STREQ(text, "ab-xyz");
  EXPECT_EQ(TakeWarningIds(), std::vector<int>{120});
  // A failed free comes after the exchange, so the call still returns TRUE and only records a
  // warning; a failed allocation comes before it and leaves the text untouched.
  win::FailGlobalMemoryForTesting(win::GlobalOp::Free, 1);
  EXPECT_EQ(_hstrswap(text, 2, text + 3, 3), TRUE);
  EXPECT_STREQ(text, "xyz-ab");
  EXPECT_EQ(TakeWarningIds(), std::vector<int>{121});
  // A failed unlock is reported; the block is freed all the same.
  const size_t blocks = win::LiveGlobalBlocks();
  win::FailGlobalMemoryForTesting(win::GlobalOp::Unlock, 1);
  EXPECT_EQ(_hstrswap(text, 3, text + 4, 2), TRUE);
  EXPECT_STREQ(text, "ab-xyz");
  EXPECT_EQ(TakeWarningIds(), std::vector<int>{121});
  // The count is compared with the one taken after the failed free, so a block left over from that
  // step does not disturb the check.
  EXPECT_EQ(win::LiveGlobalBlocks(), blocks);
}

}  // namespace
