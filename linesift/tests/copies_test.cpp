// Bounded copies of count + 1 characters and a zero after them.
#include <gtest/gtest.h>
#include <linesift/copies.h>

#include <string>

namespace {

using Copier = void (*)(char*, const char*, unsigned);

// The count is the index of the last character copied, so 2 copies "abc" and puts a zero at index
// 3. When the source ends early, as "ab" with count 4, its own zero lands at index 2 and the
// closing one at index 5, with the gap untouched.
TEST(CopyNchars, CopiesUpToCountAndStopsAfterTheZero) {
  for (Copier copy : {Copier{&CopyNchars}, Copier{&hCopyNchars}, Copier{&hhCopyNchars}}) {
    std::string destination(8, '#');
    copy(destination.data(), "abcdef", 2);
    EXPECT_EQ(destination, std::string("abc\0####", 8));
    destination.assign(8, '#');
    copy(destination.data(), "ab", 4);
    EXPECT_EQ(destination, std::string("ab\0##\0##", 8));
    destination.assign(8, '#');
    copy(destination.data(), "abc", 0);
    EXPECT_EQ(destination, std::string("a\0######", 8));
  }
}

// The '#' fill shows that a null source does not even write a terminator.
TEST(CopyNchars, NullArgumentsCopyNothing) {
  std::string destination(4, '#');
  CopyNchars(destination.data(), nullptr, 2);
  CopyNchars(nullptr, "abc", 2);
  EXPECT_EQ(destination, "####");
}

}  // namespace
