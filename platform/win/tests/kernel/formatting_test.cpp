// MulDiv, the lstr comparisons, wsprintf and FormatMessage.
#include <gtest/gtest.h>
#include <win/kernel.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace {

TEST(FormattingTest, MulDivRoundsAndRefusesOverflow) {
  struct Case {
    int a, b, c, result;
  };
  // Results round to the nearest integer, halves away from zero: 100 / 6 = 16.67 gives 17, and -1
  // / 2 gives -1. The product may exceed 32 bits as long as the quotient fits: 0x40000000 * 4 / 4
  // works, but divided by 2 it is 2147483648, one too many, and gives -1. A zero divisor gives -1
  // as well, so -1 alone does not prove a failure.
  const Case cases[] = {
      {10, 10, 3, 33},
      {10, 10, 6, 17},
      {-10, 10, 6, -17},
      {10, -10, -6, 17},
      {1, 1, 2, 1},
      {-1, 1, 2, -1},
      {0x40000000, 4, 2, -1},
      {0x40000000, 4, 4, 0x40000000},
      {5, 7, 0, -1},
      {2000000000, 3, 4, 1500000000},
      {-2147483647, 1, 1, -2147483647},
  };
  for (const Case& c : cases) EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.result) << c.a << "*" << c.b << "/" << c.c;
}

// Reduces a comparison result to -1, 0 or 1, so the table depends on the order and not on the size
// of the result.
int Sign(int value) { return value < 0 ? -1 : (value > 0 ? 1 : 0); }

TEST(FormattingTest, LstrcmpUsesTheWordSort) {
  struct Case {
    const char* a;
    const char* b;
    int exact, ignoringCase;
  };
  // Case decides only between otherwise equal strings: "abc" comes before "ABC", yet "ABC" comes
  // before "abd". A hyphen is likewise passed over at first, so "co-op" sorts right after "coop"
  // and still before "cop". Underscores come before digits, and digits before letters.
  const Case cases[] = {
      {"abc", "abc", 0, 0},     {"abc", "ABC", -1, 0},   {"ABC", "abd", -1, -1},    {"a", "B", -1, -1},
      {"Zebra", "apple", 1, 1}, {"co-op", "coop", 1, 1}, {"coop", "co-op", -1, -1}, {"co-op", "cop", -1, -1},
      {"9", "a", -1, -1},       {"_x", "1", -1, -1},     {"ab", "abc", -1, -1},     {"", "a", -1, -1},
      {"a", "A", -1, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Sign(lstrcmp(c.a, c.b)), c.exact) << c.a << " vs " << c.b;
    EXPECT_EQ(Sign(lstrcmpi(c.a, c.b)), c.ignoringCase) << c.a << " vs " << c.b;
  }
  // Null is accepted: it equals another null, sorts before the empty string and has length 0.
  EXPECT_EQ(lstrcmpi(nullptr, nullptr), 0);
  EXPECT_LT(lstrcmp(nullptr, ""), 0);
  EXPECT_EQ(lstrlen(nullptr), 0);
}

std::string Printed(const char* format, ...) {
  char buffer[1100];
  // The fill leaves no zero byte in the buffer by chance, so the length below matches only if the
  // call ended the text itself.
  memset(buffer, '#', sizeof buffer);
  va_list arguments;
  va_start(arguments, format);
  const int n = wvsprintf(buffer, format, arguments);
  va_end(arguments);
  EXPECT_EQ(n, static_cast<int>(strlen(buffer)));
  return buffer;
}

TEST(FormattingTest, WsprintfFollowsTheWindowsRules) {
  EXPECT_EQ(Printed("%d|%ld|%i", -42, static_cast<LONG>(-7), 3), "-42|-7|3");
  EXPECT_EQ(Printed("%lu %u", 0xFFFFFFFFu, 5u), "4294967295 5");
  // The prefix follows the case of the conversion, and the value 0 gets none.
  EXPECT_EQ(Printed("%x %X %#x %#X %#x", 255, 255, 255, 255, 0), "ff FF 0xff 0XFF 0");
  // The sign counts towards the width and stands before the zeros, so -42 in five places is -0042.
  EXPECT_EQ(Printed("[%5d][%-5d][%05d][%.3d]", 42, 42, -42, 7), "[   42][42   ][-0042][007]");
  EXPECT_EQ(Printed("[%s][%6s][%-6s][%.2s]", "abc", "abc", "abc", "abc"), "[abc][   abc][abc   ][ab]");
  EXPECT_EQ(Printed("%c%c 100%%", 'o', 'k'), "ok 100%");
  // The h size keeps the low 16 bits: 70000 - 65536 = 4464.
  EXPECT_EQ(Printed("%hd %hu", 70000, 70000), "4464 4464");
  EXPECT_EQ(Printed("%s", static_cast<const char*>(nullptr)), "(null)");
  EXPECT_EQ(Printed("%f|%q"), "f|q") << "no floating point; unknown types print themselves";
  // The l size is 32 bits, so each %ld takes one 32-bit argument.
  EXPECT_EQ(Printed("%ld %ld", static_cast<LONG>(1), static_cast<LONG>(2)), "1 2");
  const std::string longText(3000, 'y');
  // The test buffer holds 1100 characters, so the cut at 1023 comes from the call's own limit and
  // not from the buffer.
  EXPECT_EQ(Printed("%s", longText.c_str()), std::string(1023, 'y'))
      << "at most 1024 characters with the end";
  char buffer[32];
  EXPECT_EQ(wsprintf(buffer, "%s=%d", "n", 5), 3);
  EXPECT_STREQ(buffer, "n=5");
}

std::string SystemMessage(DWORD code, DWORD flags = 0) {
  char buffer[512];
  const DWORD n = FormatMessage(FORMAT_MESSAGE_FROM_SYSTEM | flags, nullptr, code,
                                MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), buffer, sizeof buffer, nullptr);
  return n ? std::string(buffer, n) : "<none>";
}

TEST(FormattingTest, FormatMessageGivesTheSystemTexts) {
  struct Case {
    DWORD code;
    const char* text;
  };
  const Case cases[] = {
      {ERROR_SUCCESS, "The operation completed successfully.\r\n"},
      {ERROR_FILE_NOT_FOUND, "The system cannot find the file specified.\r\n"},
      {ERROR_PATH_NOT_FOUND, "The system cannot find the path specified.\r\n"},
      {ERROR_ACCESS_DENIED, "Access is denied.\r\n"},
      {ERROR_SHARING_VIOLATION,
       "The process cannot access the file because it is being used by another process.\r\n"},
      {ERROR_NOT_ENOUGH_MEMORY, "Not enough storage is available to process this command.\r\n"},
      {ERROR_DISK_FULL, "There is not enough space on the disk.\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(SystemMessage(c.code), c.text);
  // This flag turns the closing line break into a single space.
  EXPECT_EQ(SystemMessage(ERROR_FILE_NOT_FOUND, FORMAT_MESSAGE_MAX_WIDTH_MASK),
            "The system cannot find the file specified. ");
  EXPECT_EQ(SystemMessage(99999), "<none>");
  EXPECT_EQ(GetLastError(), ERROR_MR_MID_NOT_FOUND);
  // The error of a failed call, through errno.
  EXPECT_EQ(CreateFile("/no/such/dir/file", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(SystemMessage(GetLastError()), "The system cannot find the file specified.\r\n");
}

TEST(FormattingTest, LastErrorsComeFromErrno) {
  struct Case {
    int error;
    DWORD code;
  };
  // EWOULDBLOCK is what a non-blocking flock reports when another holder is in the way, which fits
  // a sharing violation.
  const Case cases[] = {{0, NO_ERROR},
                        {ENOENT, ERROR_FILE_NOT_FOUND},
                        {ENOTDIR, ERROR_PATH_NOT_FOUND},
                        {EACCES, ERROR_ACCESS_DENIED},
                        {EEXIST, ERROR_FILE_EXISTS},
                        {ENOSPC, ERROR_DISK_FULL},
                        {EWOULDBLOCK, ERROR_SHARING_VIOLATION},
                        {ENAMETOOLONG, ERROR_FILENAME_EXCED_RANGE},
                        {EMFILE, ERROR_TOO_MANY_OPEN_FILES},
                        {EPROTO, ERROR_GEN_FAILURE}};
  for (const Case& c : cases) EXPECT_EQ(win::ErrorFromErrno(c.error), c.code) << "errno " << c.error;
}

// Passes the variable arguments on by address, since FormatMessage takes a pointer to a va_list.
// They start after size, the last named parameter.
DWORD FromString(const char* text, char* buffer, DWORD size, ...) {
  va_list arguments;
  va_start(arguments, size);
  const DWORD n = FormatMessage(FORMAT_MESSAGE_FROM_STRING, text, 0, 0, buffer, size, &arguments);
  va_end(arguments);
  return n;
}

TEST(FormattingTest, FormatMessageInsertsAndBuffers) {
  char buffer[64];
  // Inserts are chosen by number, not by order, and the text between exclamation marks is a printf
  // format. The count is 14 for "two before one", 2 for the line break from %n, 4 for "100%", 1
  // for the space and 4 for "0007", which makes 25.
  ASSERT_EQ(FromString("%2 before %1%n100%% %3!04d!", buffer, sizeof buffer, "one", "two", 7), 25u);
  EXPECT_STREQ(buffer, "two before one\r\n100% 0007");
  // %0 ends the message, so the rest of the text is dropped.
  ASSERT_GT(FromString("stop%0here", buffer, sizeof buffer), 0u);
  EXPECT_STREQ(buffer, "stop");
  // With the array flag the arguments are pointer-sized slots instead of a va_list, so the string
  // and the number take one element each and the cast only satisfies the signature.
  uintptr_t array[] = {reinterpret_cast<uintptr_t>("x"), 42};
  ASSERT_GT(FormatMessage(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ARGUMENT_ARRAY, "%1=%2!d!", 0, 0,
                          buffer, sizeof buffer, reinterpret_cast<va_list*>(array)),
            0u);
  EXPECT_STREQ(buffer, "x=42");
  ASSERT_GT(FormatMessage(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_IGNORE_INSERTS, "%1 stays", 0, 0,
                          buffer, sizeof buffer, nullptr),
            0u);
  EXPECT_STREQ(buffer, "%1 stays");
  char small[8];
  memset(small, '#', sizeof small);
  EXPECT_EQ(FromString("far too long a message", small, sizeof small), 0u);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(small[0], '#') << "nothing is written into too small a buffer";
  // An allocated buffer, freed with LocalFree.
  char* allocated = nullptr;
  // With the allocate flag the buffer parameter is the address of a pointer that receives the new
  // block, hence the cast. The caller then owns the block.
  ASSERT_GT(FormatMessage(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_ALLOCATE_BUFFER, nullptr,
                          ERROR_ACCESS_DENIED, 0, reinterpret_cast<LPSTR>(&allocated), 0, nullptr),
            0u);
  EXPECT_STREQ(allocated, "Access is denied.\r\n");
  // LocalFree returns null on success and the block itself on failure.
  EXPECT_EQ(LocalFree(allocated), nullptr);
  int stranger = 0;
  EXPECT_EQ(LocalFree(&stranger), &stranger) << "an unknown block is refused";
}

}  // namespace
