/*
 * Registers a small string table for the test program's own module and checks how its texts are
 * copied, cut and kept apart from another module's.
 */
#include <win/kernel.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

const win::StringEntry kStrings[] = {
    {1, "hello"},
    {2, ""},
    {7, "0123456789"},
};

class StringTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The table lies inside the test program, so its address leads to that module's handle.
    module_ = win::ModuleFromAddress(reinterpret_cast<const void*>(&kStrings));
    ASSERT_NE(module_, nullptr);
    win::RegisterStrings(module_, kStrings);
  }
  HINSTANCE module_ = nullptr;
};

TEST_F(StringTableTest, CopiesWholeTextWhenItFits) {
  char buffer[32];
  EXPECT_EQ(LoadString(module_, 1, buffer, sizeof buffer), 5);
  EXPECT_STREQ(buffer, "hello");
}

TEST_F(StringTableTest, MissingAndEmptyTextsGiveZero) {
  // The filling shows that a missing text still writes a closing zero.
  char buffer[8] = "xxxxxxx";
  EXPECT_EQ(LoadString(module_, 2, buffer, sizeof buffer), 0);
  EXPECT_EQ(LoadString(module_, 3, buffer, sizeof buffer), 0);
  EXPECT_EQ(buffer[0], 0);
}

TEST_F(StringTableTest, CutsToBufferSizeMinusOneAndTerminates) {
  struct Case {
    int size;
    int expected;
    const char* text;
  } cases[] = {{11, 10, "0123456789"}, {10, 9, "012345678"}, {2, 1, "0"}, {1, 0, ""}};
  for (auto& c : cases) {
    char buffer[16];
    // The byte just after the stated size must keep its mark. With size 10, nine digits and a zero
    // fill indexes 0 to 9, and index 10 stays untouched.
    memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(LoadString(module_, 7, buffer, c.size), c.expected) << c.size;
    EXPECT_STREQ(buffer, c.text) << c.size;
    EXPECT_EQ(buffer[c.size], '#') << "wrote past the buffer at size " << c.size;
  }
}

TEST_F(StringTableTest, TablesBelongToTheirModule) {
  char buffer[16];
  HINSTANCE kernel = GetModuleHandle("winkernel");
  ASSERT_NE(kernel, nullptr);
  ASSERT_NE(kernel, module_);
  // Number 1 is registered for the test program only, so the other module must not find it.
  EXPECT_EQ(LoadString(kernel, 1, buffer, sizeof buffer), 0);
}

}  // namespace
