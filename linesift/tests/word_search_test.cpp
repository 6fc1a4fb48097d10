// Word search outside quoted strings and inside comment text.
#include <gtest/gtest.h>
#include <linesift/word_search.h>
#include <win/kernel.h>

#include <string>

namespace {

using Finder = uint32_t (*)(HWND, const char*, const char*, int);

struct Case {
  const char* text;
  const char* word;
  int wholeWord;
  uint32_t findWord;   // FindWord and hFindWord
  uint32_t inComment;  // FindWordInComment
};

// The two result columns differ mainly on quotes. In "'it''s Line' Line" the doubled quote does
// not end the string, so FindWord skips to 14 while the comment search stops at 8. An unclosed
// quote hides the rest of the text from FindWord.
const Case kCases[] = {
    {"(W51)  Line 3  Column 5 'Drop database' is a dangerous instruction.  ", "Line", 0, 8, 8},
    {"(W51)  LINE 3", "line", 1, 8, 8},
    {"say 'Line' here", "Line", 0, 0, 6},
    {"say \"Line\" here", "Line", 0, 0, 6},
    {"'it''s Line' Line", "Line", 0, 14, 8},
    {"'never closed Line", "Line", 0, 0, 15},
    {"Lines", "Line", 1, 0, 0},
    {"Lines", "Line", 0, 1, 1},
    {"xLine Line", "Line", 1, 7, 7},
    {"--Line", "Line", 1, 0, 3},
    {"*Line*", "Line", 1, 0, 0},
    {"/*Line", "Line", 1, 0, 3},
    {"a,Line.", "Line", 1, 3, 3},
    {"(Line)", "Line", 1, 2, 2},
    {"a\tLine\r\n", "Line", 1, 3, 3},
    {"\xE9t\xE9 is", "\xE9t\xE9", 1, 1, 1},
    {"ab \xE9T\xE9", "\xE9t\xE9", 0, 4, 4},
    {"abc", "", 0, 0, 0},
    {"", "abc", 0, 0, 0},
    // A candidate at the very end is never read past the text's end.
    {"xx Lin", "Line", 0, 0, 0},
};

TEST(FindWord, PositionsOfTheTable) {
  for (const Case& c : kCases) {
    EXPECT_EQ(FindWord(nullptr, c.text, c.word, c.wholeWord), c.findWord) << c.text << " / " << c.word;
    EXPECT_EQ(hFindWord(nullptr, c.text, c.word, c.wholeWord), c.findWord) << c.text << " / " << c.word;
    EXPECT_EQ(FindWordInComment(nullptr, c.text, c.word, c.wholeWord), c.inComment)
        << c.text << " / " << c.word;
  }
}

TEST(FindWord, NullTextsFindNothing) {
  EXPECT_EQ(FindWord(nullptr, nullptr, "a", 0), 0u);
  EXPECT_EQ(FindWord(nullptr, "a", nullptr, 0), 0u);
  EXPECT_EQ(hFindWord(nullptr, nullptr, "a", 0), 0u);
  EXPECT_EQ(FindWordInComment(nullptr, nullptr, "a", 0), 0u);
}

// The first call meets the failed allocation and reports 0, and the second works again and finds
// position 3. The block count then shows that neither call left memory behind.
TEST(FindWord, NoMemoryFindsNothing) {
  win::FailGlobalMemoryForTesting(win::GlobalOp::Alloc, 1);
  EXPECT_EQ(FindWord(nullptr, "a Line", "Line", 0), 0u);
  EXPECT_EQ(FindWord(nullptr, "a Line", "Line", 0), 3u);
  EXPECT_EQ(win::LiveGlobalBlocks(), 0u);
}

}  // namespace
