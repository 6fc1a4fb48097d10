// CGrwStr: growth rule, formatted writes and direct writes.
#include <bigtext/grwstr.h>
#include <faultlog/fault_log.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

// Follows a CGrwStr from having no buffer, through growth, to being discarded or copied. The
// buffer size counts the terminator and the text length does not. The constructor argument is the
// growth step, and 0 selects 2048. Appending nothing creates no buffer, so the text pointer can be
// null until something is written. The object keeps its own length, which is why text written
// directly into the buffer needs synceos before the next append.
TEST(GrwStr, NewObjectHasNoBuffer) {
  CGrwStr s(0);
  EXPECT_EQ(s.strlen(), 0u);
  EXPECT_EQ(s.bufsize(), 0u);
  EXPECT_EQ(static_cast<char*>(s), nullptr);
  EXPECT_EQ(s.empty(), nullptr);
  EXPECT_EQ(s.strcat(""), nullptr);
  EXPECT_EQ(s.strcat(nullptr), nullptr);
  EXPECT_EQ(s.chrcat(0), nullptr);
  EXPECT_EQ(s.bufsize(), 0u);
}

// Unlike empty(), which returns null when there is no buffer, this allocates one so the caller
// gets a usable empty string.
TEST(GrwStr, EmptyNonNullMakesABufferOfOneStep) {
  CGrwStr s(0);
  char* text = s.emptynonnull();
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, "");
  EXPECT_EQ(s.bufsize(), 2048u);
  EXPECT_EQ(s.strlen(), 0u);
}

// An append needs the old length plus the new text plus 1. If one more step covers that, the size
// grows by the step; otherwise it becomes exactly what is needed. With step 16, 10 + 10 + 1 = 21
// leads to 32, but 10 + 40 + 1 = 51 exceeds 32 and gives 51.
TEST(GrwStr, AppendGrowsByStepsOrExactlyForOneLargeAppend) {
  struct Case {
    uint32_t step;
    std::vector<size_t> appends;
    uint32_t size;
  };
  const Case cases[] = {
      {2048, {2047}, 2048}, {2048, {2047, 1}, 4096}, {2048, {5000}, 5001},
      {0, {10, 10}, 2048},  {16, {10, 10}, 32},      {16, {10, 40}, 51},
  };
  for (const Case& c : cases) {
    CGrwStr s(c.step);
    std::string expected;
    char letter = 'a';
    for (size_t n : c.appends) {
      // Each piece has its own letter, so lost or misplaced text shows up in the comparison.
      const std::string piece(n, letter++);
      expected += piece;
      ASSERT_NE(s.strcat(piece.c_str()), nullptr);
    }
    EXPECT_EQ(s.bufsize(), c.size) << "step " << c.step;
    EXPECT_EQ(s.strlen(), expected.size());
    EXPECT_EQ(std::string(s), expected);
  }
}

TEST(GrwStr, CopyAndCharacterAppend) {
  CGrwStr s(8);
  s.strcat("abcdef");
  EXPECT_STREQ(s.strcpy("xy"), "xy");
  EXPECT_EQ(s.strlen(), 2u);
  s.chrcat('z');
  // A zero character adds nothing and leaves the length at 3.
  s.chrcat(0);
  EXPECT_STREQ(s, "xyz");
  EXPECT_EQ(s.bufsize(), 8u);
  EXPECT_EQ(s[1], 'y');
}

// Formatted writes retry with one more step until the result fits: 5001 bytes take 2048, 4096,
// then 6144. A plain append of the same text would end at exactly 5001.
TEST(GrwStr, FormattedWritesGrowOneStepPerAttempt) {
  CGrwStr s(2048);
  const std::string big(5000, 'q');
  ASSERT_NE(s.strcatf("%s", big.c_str()), nullptr);
  EXPECT_EQ(s.bufsize(), 6144u);
  EXPECT_EQ(s.strlen(), 5000u);

  CGrwStr t(10);
  t.strcpyf("%d-%s", 42, "abc");  // 6 characters fit a first step of 10
  EXPECT_STREQ(t, "42-abc");
  EXPECT_EQ(t.bufsize(), 10u);
  t.strcatf("%s", "xyz");  // 9 characters need 10 bytes: still fits
  EXPECT_EQ(t.bufsize(), 10u);
  t.strcatf("%c", '!');  // 10 characters: one step more
  EXPECT_STREQ(t, "42-abcxyz!");
  EXPECT_EQ(t.bufsize(), 20u);
  EXPECT_EQ(t.strlen(), 10u);
  EXPECT_STREQ(t.strcpyf("%05d", 7), "00007");
  EXPECT_EQ(t.strlen(), 5u);
  // A null format leaves the text alone, while the empty format below replaces it with an empty
  // text.
  EXPECT_STREQ(t.strcatf(nullptr), "00007");
  const std::string noFormat;
  EXPECT_STREQ(t.strcpyf(noFormat.c_str()), "");
}

TEST(GrwStr, GrowKeepsTheTextAndDirectWritesAreSynced) {
  CGrwStr s(4);
  EXPECT_EQ(s.grow(0), nullptr);
  char* buffer = s.grow(10);
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(s.bufsize(), 10u);
  EXPECT_STREQ(buffer, "");
  s.strcat("abc");
  // The argument is added to the size, 10 + 6 = 16, and the text is kept.
  buffer = s.grow(6);
  EXPECT_EQ(s.bufsize(), 16u);
  EXPECT_STREQ(buffer, "abc");
  // 15 characters and the terminator fill the 16 bytes exactly.
  strcpy(buffer, "written by hand");
  EXPECT_EQ(s.strlen(), 3u);
  // Takes the length from the text itself. Without this call the next append would start from the
  // stale length of 3.
  s.synceos();
  EXPECT_EQ(s.strlen(), 15u);
  s.strcat("!");
  EXPECT_STREQ(s, "written by hand!");
}

TEST(GrwStr, ExhaustedSizeDiscardsTheBufferAndStaysUsable) {
  CGrwStr s(0);
  s.strcat("text");
  // 2048 + 4294967295 does not fit in 32 bits; a wrapped sum would be 2047. The old text is lost,
  // and a caller has to expect that when grow returns null.
  EXPECT_EQ(s.grow(0xFFFFFFFFu), nullptr);  // the size would pass 32 bits
  EXPECT_EQ(s.bufsize(), 0u);
  EXPECT_EQ(s.strlen(), 0u);
  EXPECT_EQ(static_cast<char*>(s), nullptr);
  EXPECT_STREQ(s.strcat("again"), "again");
  EXPECT_EQ(FaultLogDLL_GetErrorsCount(nullptr, 15), 0);
}

TEST(GrwStr, DiscardKeepsTheStep) {
  CGrwStr s(100);
  s.strcat("abc");
  s.discard();
  EXPECT_EQ(s.bufsize(), 0u);
  EXPECT_EQ(static_cast<char*>(s), nullptr);
  s.strcat("x");
  EXPECT_EQ(s.bufsize(), 100u);
}

// Assignment takes over the step as well as the text: after assigning an object with step 5 and no
// buffer, the old buffer is gone and the next append allocates 5 bytes.
TEST(GrwStr, CopiesOwnTheirBuffer) {
  CGrwStr s(32);
  s.strcat("shared?");
  CGrwStr copy(s);
  EXPECT_NE(static_cast<char*>(copy), static_cast<char*>(s));
  EXPECT_STREQ(copy, "shared?");
  EXPECT_EQ(copy.bufsize(), 32u);
  copy.strcat(" no");
  EXPECT_STREQ(s, "shared?");
  CGrwStr assigned(0);
  assigned = copy;
  EXPECT_STREQ(assigned, "shared? no");
  EXPECT_EQ(assigned.bufsize(), 32u);
  CGrwStr none(5);
  assigned = none;
  EXPECT_EQ(static_cast<char*>(assigned), nullptr);
  assigned.strcat("ab");
  EXPECT_EQ(assigned.bufsize(), 5u);
}
