// Case conversion, comparison and copying.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "recorded_warnings.h"

using bigtext_test::TakeWarnings;

namespace {

// Calls each comparison, case and copy function and checks its return value, the bytes it leaves
// behind and the warnings it records. Null arguments are rows of this type: ExpectNullCases runs a
// row's call, compares the result with the fallback, then expects one warning with the row's id
// before it starts the next row. The recorded warnings are shared by all calls, so a call and its
// check have to alternate. Integer and pointer results fit one table because both travel as
// intptr_t.
struct NullCase {
  const char* name;
  std::function<intptr_t()> call;
  int id;
  intptr_t fallback;
};

// Writable destination for the rows with a null source. Its text is compared after the table has
// run, which shows that the refused copies wrote nothing.
char g_buffer[8] = "buf";

// Turns a pointer result into the integer type of the table, so a null result compares equal to a
// fallback of 0.
intptr_t P(const void* p) { return reinterpret_cast<intptr_t>(p); }

// Uses EXPECT checks, so a failing row does not stop the rows after it; the trace adds the row's
// name to the failure.
void ExpectNullCases(const std::vector<NullCase>& cases) {
  for (const NullCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.call(), c.fallback);
    bigtext_test::ExpectOneWarning(c.id);
  }
}

}  // namespace

// A null side compares like an empty string: the result is 0 minus the other side's first byte, or
// that byte minus 0. Against "abc" this gives -97 or 97, and "\xe9" gives -23 because the byte is
// signed (233 - 256). The case-insensitive functions fold first, so "ABC" yields 'a' and not 'A'.
// A count of 0 makes the result 0 but the warning is still recorded.
TEST(CaseCompareCopy, NullComparisonsGiveTheirValueAndMessage) {
  ExpectNullCases({
      {"_hstrcmp both", [] { return intptr_t{_hstrcmp(nullptr, nullptr)}; }, 27, 0},
      {"_hstrcmp first", [] { return intptr_t{_hstrcmp(nullptr, "abc")}; }, 28, -'a'},
      {"_hstrcmp second", [] { return intptr_t{_hstrcmp("abc", nullptr)}; }, 29, 'a'},
      {"_hstrcmp second high", [] { return intptr_t{_hstrcmp("\xe9", nullptr)}; }, 29, -23},
      {"_hstricmp both", [] { return intptr_t{_hstricmp(nullptr, nullptr)}; }, 30, 0},
      {"_hstricmp first", [] { return intptr_t{_hstricmp(nullptr, "ABC")}; }, 31, -'a'},
      {"_hstricmp second", [] { return intptr_t{_hstricmp("ABC", nullptr)}; }, 32, 'a'},
      {"_hstrncmp both", [] { return intptr_t{_hstrncmp(nullptr, nullptr, 3)}; }, 33, 0},
      {"_hstrncmp first", [] { return intptr_t{_hstrncmp(nullptr, "abc", 3)}; }, 34, -'a'},
      {"_hstrncmp first count 0", [] { return intptr_t{_hstrncmp(nullptr, "abc", 0)}; }, 34, 0},
      {"_hstrncmp second", [] { return intptr_t{_hstrncmp("abc", nullptr, 3)}; }, 35, 'a'},
      {"_hstrncmp second count 0", [] { return intptr_t{_hstrncmp("abc", nullptr, 0)}; }, 35, 0},
      {"_hstrnicmp both", [] { return intptr_t{_hstrnicmp(nullptr, nullptr, 3)}; }, 36, 0},
      {"_hstrnicmp first", [] { return intptr_t{_hstrnicmp(nullptr, "ABC", 3)}; }, 37, -'a'},
      {"_hstrnicmp first count 0", [] { return intptr_t{_hstrnicmp(nullptr, "ABC", 0)}; }, 37, 0},
      {"_hstrnicmp second", [] { return intptr_t{_hstrnicmp("ABC", nullptr, 3)}; }, 38, 'a'},
      {"_hstrnicmp second count 0", [] { return intptr_t{_hstrnicmp("ABC", nullptr, 0)}; }, 38, 0},
      {"_hstrneq both", [] { return P(_hstrneq(nullptr, nullptr)); }, 115, 0},
      {"_hstrneq first", [] { return P(_hstrneq(nullptr, "a")); }, 117, 0},
      {"_hstrneq second", [] { return P(_hstrneq("a", nullptr)); }, 116, 0},
  });
}

// A null source gives null here, not the destination, so a caller cannot chain on the result
// without checking it.
TEST(CaseCompareCopy, NullCaseAndCopyArgumentsGiveNull) {
  ExpectNullCases({
      {"_hstrlower", [] { return P(_hstrlower(nullptr)); }, 104, 0},
      {"_hstrupper", [] { return P(_hstrupper(nullptr)); }, 105, 0},
      {"_hstrcpy dest", [] { return P(_hstrcpy(nullptr, "a")); }, 39, 0},
      {"_hstrcpy src", [] { return P(_hstrcpy(g_buffer, nullptr)); }, 40, 0},
      {"_hstrncpy dest", [] { return P(_hstrncpy(nullptr, "a", 1)); }, 41, 0},
      {"_hstrncpy src", [] { return P(_hstrncpy(g_buffer, nullptr, 1)); }, 42, 0},
      {"_hsamestrncpy dest", [] { return P(_hsamestrncpy(nullptr, "a", 1)); }, 43, 0},
      {"_hsamestrncpy src", [] { return P(_hsamestrncpy(g_buffer, nullptr, 1)); }, 44, 0},
      {"_hmemcpy dest", [] { return P(_hmemcpy(nullptr, "a", 1)); }, 45, 0},
      {"_hmemcpy src", [] { return P(_hmemcpy(g_buffer, nullptr, 1)); }, 46, 0},
      {"_hmemset", [] { return P(_hmemset(nullptr, 'x', 1)); }, 47, 0},
  });
  EXPECT_STREQ(g_buffer, "buf");
}

// The result is the difference of the first unequal bytes, not just a sign. "ab" against "abc"
// compares the terminator with 'c', 0 - 99 = -99, and "\x80" against 'Z' gives -128 - 90 = -218,
// which needs an int.
TEST(CaseCompareCopy, ComparisonsSubtractSignedBytes) {
  EXPECT_EQ(_hstrcmp("ab", "abc"), -99);
  EXPECT_EQ(_hstrcmp("abc", "ab"), 99);
  EXPECT_EQ(_hstrcmp("abc", "abc"), 0);
  EXPECT_EQ(_hstrcmp("a\x80", "aZ"), -128 - 'Z');
  EXPECT_EQ(_hstrcmp("\xff", "A"), -1 - 'A');
  // 65 - (-23) = 88: bytes from 0x80 up sort before ASCII, the reverse of the standard strcmp,
  // which compares unsigned bytes.
  EXPECT_GT(_hstrcmp("A", "\xe9"), 0);
  EXPECT_EQ(_hstricmp("ABC", "abd"), -1);
  EXPECT_EQ(_hstricmp("Table_1", "TABLE_1"), 0);
  // '[' (91) and '{' (123) lie 32 apart, just like a letter and its other case, so folding by that
  // distance without a range check would make them equal.
  EXPECT_EQ(_hstricmp("[", "{"), '[' - '{');  // no folding outside the letters
  // Both bytes are outside ASCII and stay unfolded: -55 - (-23) = -32.
  EXPECT_EQ(_hstricmp("\xc9", "\xe9"), static_cast<signed char>('\xc9') - static_cast<signed char>('\xe9'));
  EXPECT_EQ(_hstrncmp("abcX", "abcY", 3), 0);
  EXPECT_EQ(_hstrncmp("abcX", "abcY", 4), 'X' - 'Y');
  EXPECT_EQ(_hstrncmp("abcX", "abcY", 0), 0);
  // The count may exceed both lengths; the comparison ends at the common terminator.
  EXPECT_EQ(_hstrncmp("ab", "ab", 10), 0);
  EXPECT_EQ(_hstrnicmp("ABCx", "abcy", 3), 0);
  EXPECT_EQ(_hstrnicmp("ABCx", "abcY", 4), -1);
  EXPECT_EQ(_hstrnicmp("a", "b", 0), 0);
  EXPECT_EQ(FaultLogDLL_GetErrorsCount(nullptr, 15), 0);
}

// The result points into the first argument, at the first unequal byte. That byte can be the
// terminator: for "ab" against "abc" it is ab + 2. Equal texts have no such place and give null.
TEST(CaseCompareCopy, FirstMismatch) {
  const char* abc = "abc";
  const char* ab = "ab";
  EXPECT_EQ(_hstrneq(abc, "abd"), abc + 2);
  EXPECT_EQ(_hstrneq(ab, "abc"), ab + 2);
  EXPECT_EQ(_hstrneq(abc, "ab"), abc + 2);
  EXPECT_EQ(_hstrneq(abc, "abc"), nullptr);
}

TEST(CaseCompareCopy, CaseConversionChangesOnlyAsciiLetters) {
  // The text must be a writable array because the conversion works in place.
  char text[] = "Caf\xe9 \xc9t\xe9 [x]";
  EXPECT_EQ(_hstrupper(text), text);
  EXPECT_STREQ(text, "CAF\xe9 \xc9T\xe9 [X]");
  _hstrlower(text);
  EXPECT_STREQ(text, "caf\xe9 \xc9t\xe9 [x]");
}

// The source has 600 characters and the copy keeps 511 of them: all 300 of the first letter and
// 211 of the second. A longer text is cut without a warning.
TEST(CaseCompareCopy, CaseConvertedCopiesHoldAtMost511Characters) {
  const std::string source = std::string(300, 'A') + std::string(300, 'b');
  const char* lower = _hstrlowerized(source.c_str());
  EXPECT_EQ(lower, _hstrlowerized("x"));  // one static buffer per function
  // The call with "x" has overwritten the buffer that lower points to, so the long text is
  // converted again before its content is checked.
  lower = _hstrlowerized(source.c_str());
  EXPECT_EQ(std::string(lower), std::string(300, 'a') + std::string(211, 'b'));
  const char* upper = _hstrupperized(source.c_str());
  EXPECT_NE(upper, lower);
  EXPECT_EQ(std::string(upper), std::string(300, 'A') + std::string(211, 'B'));
  EXPECT_EQ(std::string(lower).size(), 511u);  // the other function left it alone
  EXPECT_EQ(FaultLogDLL_GetErrorsCount(nullptr, 15), 0);
}

TEST(CaseCompareCopy, CaseConvertedCopyOfNullIsEmpty) {
  // Fills both static buffers first, so the empty results below show that a null argument clears
  // the old text.
  _hstrlowerized("previous");
  _hstrupperized("previous");
  EXPECT_STREQ(_hstrlowerized(nullptr), "");
  EXPECT_STREQ(_hstrupperized(nullptr), "");
  auto warnings = TakeWarnings();
  ASSERT_EQ(warnings.size(), 2u);
  // The same id as for a null source of _hstrncpy in the table above, so the message does not tell
  // the two apart.
  EXPECT_EQ(warnings[0].id, 42);
  EXPECT_EQ(warnings[1].id, 42);
}

// The '#' fill shows which bytes were written. With count 2 only "ab" is stored, without a
// terminator; with count 6 the three letters are followed by three zeros and the last two bytes
// stay. The checks pass an explicit length because the buffer may hold no terminator at all.
TEST(CaseCompareCopy, BoundedCopyPadsWithZerosAndMayLeaveNoTerminator) {
  char buffer[8];
  memset(buffer, '#', sizeof buffer);
  EXPECT_EQ(_hstrncpy(buffer, "abc", 2), buffer);
  EXPECT_EQ(std::string(buffer, 8), "ab######");
  memset(buffer, '#', sizeof buffer);
  _hstrncpy(buffer, "abc", 6);
  EXPECT_EQ(std::string(buffer, 8), std::string("abc\0\0\0##", 8));
  memset(buffer, '#', sizeof buffer);
  _hstrncpy(buffer, "abc", 0);
  EXPECT_EQ(std::string(buffer, 8), "########");
  EXPECT_EQ(_hstrcpy(buffer, "xyz"), buffer);
  EXPECT_EQ(std::string(buffer, 4), std::string("xyz\0", 4));
}

// The text at index 10 has ten characters before its zero byte, so counts up to 10 cut or just fit
// it and counts 11 to 14 also need zero fill. Offsets from -8 to 8 make the areas overlap in both
// directions. The destination ends at 10 + 8 + 14 = 32 at the latest, inside the 42 bytes.
TEST(CaseCompareCopy, OverlapSafeCopyMatchesACopyFromAnUntouchedSource) {
  const std::string original = std::string("0123456789abcdefghij\0KLMNOPQRSTUVWXYZ0123", 42);
  for (int offset = -8; offset <= 8; ++offset) {
    for (uint32_t count = 0; count <= 14; ++count) {
      SCOPED_TRACE("offset " + std::to_string(offset) + " count " + std::to_string(count));
      std::string actual = original;
      std::string expected = original;
      const size_t srcIndex = 10;
      char* src = actual.data() + srcIndex;
      char* dest = src + offset;
      EXPECT_EQ(_hsamestrncpy(dest, src, count), dest);
      // strncpy semantics from a copy of the source, then moved into place.
      std::string untouched = original.substr(srcIndex);
      untouched.resize(32, '\0');
      std::string copied(count, '\0');
      // The standard strncpy does not allow overlapping areas, so the expected bytes are built in
      // a separate string first.
      strncpy(copied.data(), untouched.c_str(), count);
      // The same pointer leaves the text as it is (no zero fill).
      if (offset != 0) memmove(expected.data() + srcIndex + offset, copied.data(), count);
      // Comparing the whole strings also catches a write before or after the counted bytes.
      EXPECT_EQ(actual, expected);
    }
  }
}

// These functions work on bytes and do not stop at a zero: all four bytes of "XY\0Z" are copied,
// the 'Z' included.
TEST(CaseCompareCopy, MemoryCopyAndFill) {
  char buffer[8] = "abcdefg";
  EXPECT_EQ(_hmemcpy(buffer, "XY\0Z", 4), buffer);
  EXPECT_EQ(std::string(buffer, 8), std::string("XY\0Zefg\0", 8));
  // Source and destination may be the same; the bytes checked further down are unchanged by this
  // call.
  EXPECT_EQ(_hmemcpy(buffer, buffer, 4), buffer);
  // The result is the pointer passed in, not the start of the buffer.
  EXPECT_EQ(_hmemset(buffer + 1, '*', 3), buffer + 1);
  EXPECT_EQ(std::string(buffer, 8), std::string("X***efg\0", 8));
  EXPECT_EQ(_hmemset(buffer, '-', 0), buffer);
  EXPECT_EQ(buffer[0], 'X');
}
