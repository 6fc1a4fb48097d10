// Length, character search and concatenation.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "recorded_warnings.h"

using bigtext_test::TakeWarnings;

namespace {

// Checks length, character searches and concatenation through returned pointers, which are
// compared with positions in the searched text. Null arguments run from a table, and each row's
// single warning is checked before the next row starts. This array is the destination for the rows
// with a null source and has to keep its text. Several of the other tests end by checking that no
// warning was recorded.
char g_dest[] = "dest";

// Results are held as const void*, so functions returning different pointer types fit one table.
struct NullCase {
  const char* name;
  std::function<const void*()> call;
  int id;
  const void* fallback;
};

}  // namespace

// A null source makes the concatenations return the destination, while a null destination gives
// null. The three forward searches share id 1.
TEST(LengthSearch, NullArgumentsRecordTheirMessageAndFallBack) {
  const NullCase cases[] = {
      {"_hstrchr", [] { return _hstrchr(nullptr, 'a'); }, 1, nullptr},
      {"_hstrichr", [] { return _hstrichr(nullptr, 'a'); }, 1, nullptr},
      {"_hstrNthchr", [] { return _hstrNthchr(nullptr, 1, 'a'); }, 1, nullptr},
      {"_hstrrchr", [] { return _hstrrchr(nullptr, 'a'); }, 2, nullptr},
      {"_hstrrichr", [] { return _hstrrichr(nullptr, 'a'); }, 3, nullptr},
      {"_hstrNthrchr", [] { return _hstrNthrchr(nullptr, 1, 'a'); }, 4, nullptr},
      {"_hstreos", [] { return _hstreos(nullptr); }, 5, nullptr},
      {"_hstrcat dest", [] { return _hstrcat(nullptr, "x"); }, 6, nullptr},
      {"_hstrcat src", [] { return _hstrcat(g_dest, nullptr); }, 7, g_dest},
      {"_hstrncat dest", [] { return _hstrncat(nullptr, "x", 1); }, 10, nullptr},
      {"_hstrncat src", [] { return _hstrncat(g_dest, nullptr, 1); }, 11, g_dest},
  };
  for (const NullCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.call(), c.fallback);
    bigtext_test::ExpectOneWarning(c.id);
  }
  EXPECT_STREQ(g_dest, "dest");
  EXPECT_EQ(_hstrlen(nullptr), 0u);
  // at() throws when no warning was recorded, so the test fails instead of reading past the end.
  EXPECT_EQ(TakeWarnings().at(0).id, 0);
}

TEST(LengthSearch, LengthAndEnd) {
  EXPECT_EQ(_hstrlen(""), 0u);
  EXPECT_EQ(_hstrlen("ab\x80\xff"), 4u);
  const char* text = "abc";
  EXPECT_EQ(_hstreos(text), text + 3);
  EXPECT_EQ(FaultLogDLL_GetErrorsCount(nullptr, 15), 0);
}

// The terminator can be searched for in both directions and is found at text + 5. Backward
// searches must include the first character yet stop there, which the empty strings check.
TEST(LengthSearch, ForwardAndBackwardCharacterSearches) {
  const char* text = "a,b,c";
  EXPECT_EQ(_hstrchr(text, ','), text + 1);
  EXPECT_EQ(_hstrrchr(text, ','), text + 3);
  EXPECT_EQ(_hstrchr(text, 0), text + 5);
  EXPECT_EQ(_hstrrchr(text, 0), text + 5);
  EXPECT_EQ(_hstrrchr(text, 'a'), text);  // the first character is compared too
  EXPECT_EQ(_hstrchr(text, 'x'), nullptr);
  EXPECT_EQ(_hstrrchr("", 'a'), nullptr);
  EXPECT_EQ(_hstrrichr("", 'a'), nullptr);
  EXPECT_EQ(_hstrNthrchr("", 1, 'a'), nullptr);
  // The byte is negative where char is signed; text and argument must be compared in the same type
  // to match.
  const char* high = "x\xe9y";
  EXPECT_EQ(_hstrchr(high, '\xe9'), high + 1);
  EXPECT_EQ(FaultLogDLL_GetErrorsCount(nullptr, 15), 0);
}

// The backward search for 'A' in "aXax" returns index 2, the last match in either case. '[' and
// '{' differ by 32 like a letter pair but are not folded.
TEST(LengthSearch, CaseInsensitiveSearchesFoldOnlyAsciiLetters) {
  const char* table = "Table";
  EXPECT_EQ(_hstrichr(table, 'B'), table + 2);
  EXPECT_EQ(_hstrrichr(table, 'T'), table);
  const char* mixed = "aXax";
  EXPECT_EQ(_hstrrichr(mixed, 'A'), mixed + 2);
  EXPECT_EQ(_hstrrichr(mixed, 'x'), mixed + 3);
  const char* accented = "\xe9\xc9";  // e-acute, E-acute in Latin-1: not folded
  EXPECT_EQ(_hstrichr(accented, '\xc9'), accented + 1);
  EXPECT_EQ(_hstrrichr(accented, '\xe9'), accented);
  EXPECT_EQ(_hstrichr("[", '{'), nullptr);
}

// Occurrences are counted from 1, from the start or from the end, and 0 finds nothing. In "a,b,c"
// the second comma from the end is at index 1.
TEST(LengthSearch, NthOccurrences) {
  const char* text = "a,b,c";
  EXPECT_EQ(_hstrNthchr(text, 2, ','), text + 3);
  EXPECT_EQ(_hstrNthchr("a,b", 3, ','), nullptr);
  EXPECT_EQ(_hstrNthchr(text, 0, ','), nullptr);
  // The terminator occurs once, yet any count used here for it gives the end of the text: 7 does
  // not lead to null.
  EXPECT_EQ(_hstrNthchr(text, 7, 0), text + 5);
  EXPECT_EQ(_hstrNthrchr(text, 1, ','), text + 3);
  EXPECT_EQ(_hstrNthrchr(text, 2, ','), text + 1);
  EXPECT_EQ(_hstrNthrchr(text, 3, ','), nullptr);
  EXPECT_EQ(_hstrNthrchr(text, 0, ','), nullptr);
  const char* commas = ",,";
  // The second match from the end is the first character, so the backward count must reach the
  // very start.
  EXPECT_EQ(_hstrNthrchr(commas, 2, ','), commas);
  EXPECT_EQ(FaultLogDLL_GetErrorsCount(nullptr, 15), 0);
}

// The count limits the characters taken from the source, and a terminator is added after them: 2
// of "wxyz" give "abwx". A count of 10 stops at the end of the source, and 0 leaves the text as it
// is.
TEST(LengthSearch, Concatenation) {
  char buffer[16] = "ab";
  EXPECT_EQ(_hstrncat(buffer, "wxyz", 2), buffer);
  EXPECT_STREQ(buffer, "abwx");
  strcpy(buffer, "ab");
  _hstrncat(buffer, "wxyz", 10);
  EXPECT_STREQ(buffer, "abwxyz");
  strcpy(buffer, "ab");
  _hstrncat(buffer, "wxyz", 0);
  EXPECT_STREQ(buffer, "ab");
  EXPECT_EQ(_hstrcat(buffer, "cd"), buffer);
  EXPECT_STREQ(buffer, "abcd");
  _hstrcat(buffer, "");
  EXPECT_STREQ(buffer, "abcd");
}
