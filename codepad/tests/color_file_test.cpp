// The nine syntax colours: defaults, the entries of section "Colors" of the
// colour file, and the index numbers.
#include <codepad/text_zone_color.h>
#include <gtest/gtest.h>
#include <win/kernel.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Writes small colour files into the Windows directory and checks which colours a zone takes from
// them. A zone reads the file while it is constructed, so each test writes first and creates the
// zone afterwards, or calls ReadColorValues to read again. The file is removed after each test so
// that no entry reaches the next one.
class ColorFile : public ::testing::Test {
 protected:
  // Writes the colour file as QV.ini, a spelling the default name "qv.ini" finds.
  void Write(const std::string& text) { std::ofstream(path) << text; }
  void TearDown() override { std::filesystem::remove(path); }
  std::filesystem::path path = std::filesystem::path(win::WindowsDirectory()) / "QV.ini";
};

TEST_F(ColorFile, WithoutTheSectionEveryColourIsItsDefault) {
  Write("[Other]\nComment=255,0,0\n");
  CTextZoneColor zone;
  // A COLORREF holds red in its lowest byte, so 0xFF0000 is blue and 0x0000FF is red.
  const COLORREF defaults[] = {0x008000, 0xFF0000, 0x808000, 0x800000, 0x000080,
                               0xFF0000, 0xFF0000, 0xFF00FF, 0x0000FF};
  for (int i = 1; i <= 9; ++i) EXPECT_EQ(zone.GetSyntaxColor(i), defaults[i - 1]) << "index " << i;
  EXPECT_EQ(zone.GetSyntaxColor(0), 0u);
  EXPECT_EQ(zone.GetSyntaxColor(10), 0u);
}

constexpr COLORREF kFallback = 0x123456;

struct EntryCase {
  const char* value;
  COLORREF color;
};

TEST_F(ColorFile, AnEntryIsRedGreenBlueOrTheDefault) {
  // An entry needs all three parts, though a part may be empty or not a number and then counts as
  // 0. Only the low byte of a part is kept: 300 - 256 = 44.
  const EntryCase cases[] = {
      {"255,0,0", 0x0000FF}, {"255,0", kFallback}, {"", kFallback},     {"300,0,0", 44},
      {"0,128,0", 0x008000}, {"1,2,3", 0x030201},  {"x,y,z", 0x000000}, {" 7 , 8 ,9", 0x090807},
      {"255", kFallback},    {"1,,", 0x000001},
  };
  for (const EntryCase& c : cases) {
    Write(std::string("[Colors]\nComment=") + c.value + "\n");
    CTextZoneColor zone;
    EXPECT_EQ(zone.ReadColorEntry("Comment", kFallback), c.color) << "\"" << c.value << "\"";
    // The constructor read the same entry with its own default, so where the fallback applies
    // above, the zone holds 0x008000.
    EXPECT_EQ(zone.GetSyntaxColor(codepad::kColorComment), c.color == kFallback ? 0x008000 : c.color);
  }
}

TEST_F(ColorFile, EveryKeyIsReadAgainOnRequest) {
  Write("[Colors]\nString=1,0,0\nVariable=2,0,0\nKeyWord1=3,0,0\nKeyWord6=8,0,0\n");
  CTextZoneColor zone;
  EXPECT_EQ(zone.GetSyntaxColor(codepad::kColorString), 1u);
  EXPECT_EQ(zone.GetSyntaxColor(codepad::kColorVariable), 2u);
  EXPECT_EQ(zone.GetSyntaxColor(codepad::kColorKeyWord1), 3u);
  EXPECT_EQ(zone.GetSyntaxColor(codepad::kColorKeyWord1 + 5), 8u);
  EXPECT_EQ(zone.GetSyntaxColor(codepad::kColorKeyWord1 + 1), 0x808000u);
  Write("[Colors]\nKeyWord2=9,9,9\n");
  zone.ReadColorValues();
  EXPECT_EQ(zone.GetSyntaxColor(codepad::kColorKeyWord1 + 1), 0x090909u);
  // The new file has no String key, so rereading brings back the default instead of keeping the
  // earlier 1.
  EXPECT_EQ(zone.GetSyntaxColor(codepad::kColorString), 0xFF00FFu);
}

TEST_F(ColorFile, SetSyntaxColorStoresOnlyTheNineIndexes) {
  CTextZoneColor zone;
  zone.SetSyntaxColor(0, 0x111111);
  zone.SetSyntaxColor(10, 0x111111);
  zone.SetSyntaxColor(codepad::kColorVariable, 0x222222);
  EXPECT_EQ(zone.GetSyntaxColor(codepad::kColorVariable), 0x222222u);
  EXPECT_EQ(zone.GetSyntaxColor(0), 0u);
  for (int i = 1; i <= 8; ++i) EXPECT_NE(zone.GetSyntaxColor(i), 0x111111u);
}

TEST_F(ColorFile, TheHostNamesAnotherFile) {
  // The file name is a global array, so it is saved whole and put back for later tests.
  char saved[sizeof szCOLOR_INI_File];
  std::memcpy(saved, szCOLOR_INI_File, sizeof saved);
  std::ofstream(std::filesystem::path(win::WindowsDirectory()) / "other.ini")
      << "[Colors]\nComment=0,0,255\n";
  std::strcpy(szCOLOR_INI_File, "other.ini");
  // The temporary zone is constructed after the name changes and so reads the other file; blue 255
  // lands in the high byte.
  EXPECT_EQ(CTextZoneColor().GetSyntaxColor(codepad::kColorComment), 0xFF0000u);
  std::memset(szCOLOR_INI_File, 'x', sizeof szCOLOR_INI_File);  // a name without its end reads no further
  EXPECT_EQ(CTextZoneColor().GetSyntaxColor(codepad::kColorComment), 0x008000u);
  // The array must have its terminating zero back before it is compared as a string.
  std::memcpy(szCOLOR_INI_File, saved, sizeof saved);
  EXPECT_STREQ(szCOLOR_INI_File, "qv.ini");
  std::filesystem::remove(std::filesystem::path(win::WindowsDirectory()) / "other.ini");
}

}  // namespace
