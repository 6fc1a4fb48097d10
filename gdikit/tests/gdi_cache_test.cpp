// The pen, brush and font cache and the text forms, read and written back
// through real handles of the drawing layer.
#include <gdikit/gdi_cache.h>
#include <gtest/gtest.h>
#include <win/gdi_surface.h>
#include <win/user.h>

#include <cstring>
#include <string>

namespace {

// Asks the cache for pens, brushes and fonts by attributes and by text, and checks the answers
// through real drawing-layer handles. Equal requests must give the same handle, or for fonts the
// same HFONT slot, so tests compare handles and then read the attributes back from the object.
// SetUp notes the live object count before InitGraphics, and TearDown empties the cache so that
// one test's objects don't reach the next.
class GdiCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Counted before InitGraphics, so the window pen and brush are left out and the count after
    // FreeAllGDIObjects can be compared with it.
    baseline = win::LiveGdiObjects();
    InitGraphics();
  }
  void TearDown() override { FreeAllGDIObjects(); }

  static std::string PenText(HPEN pen) {
    char out[kGdiTextSize] = {};
    GetPenStringFromHandle(out, pen);
    return out;
  }
  static std::string BrushText(HBRUSH brush) {
    char out[kGdiTextSize] = {};
    GetBrushStringFromHandle(out, brush);
    return out;
  }
  static std::string FontText(HFONT font) {
    char out[kGdiTextSize] = {};
    GetFontStringFromHandle(out, font);
    return out;
  }
  // The function takes a writable char*, so the literal is copied first; the temporary string
  // lives until the call has returned.
  static HPEN PenFrom(const char* text) { return GetPenFromString(std::string(text).data()); }
  static HBRUSH BrushFrom(const char* text) { return GetBrushFromString(std::string(text).data()); }
  static HFONT* FontFrom(const char* text) { return GetFontFromString(std::string(text).data()); }
  // Returns the address of a cache slot, not the font: read the HFONT through it each time, since
  // ReorgResources can put a new handle there.
  static HFONT* Font(const char* face, unsigned size, int bold = 0) {
    return GetGDIFont(std::string(face).data(), size, bold, 0, 0, 0);
  }
  static LOGFONT Record(HFONT font) {
    LOGFONT record{};
    GetLogFontFromHandle(&record, font);
    return record;
  }

  size_t baseline = 0;
};

TEST_F(GdiCacheTest, ColourTextReadsAtMostSixHexDigits) {
  struct Case {
    const char* text;
    COLORREF color;
  } cases[] = {{"0000FF", 0xFF}, {"FF", 0xFF},   {"c0c0C0", 0xC0C0C0},  {"", 0},
               {"xyz", 0},       {"12G4", 0x12}, {"1234567", 0x123456}, {"00FF00,1", 0xFF00}};
  // The digits are the COLORREF value itself, low byte red, so "0000FF" is red. Reading stops at
  // the first non-hex character ("12G4" gives 0x12) or after six digits ("1234567" gives
  // 0x123456), and no digit gives 0.
  for (const Case& c : cases) EXPECT_EQ(GetColorRef(std::string(c.text).data()), c.color) << c.text;
}

TEST_F(GdiCacheTest, PenTextsGiveCachedPens) {
  // A missing width counts as 4, but a comma with nothing after it gives 0: "FF" is 4 wide and
  // "808080," is 0 wide. A missing style is solid.
  struct Case {
    const char* text;
    COLORREF color;
    int width;
    unsigned style;
  } cases[] = {
      {"  0000FF,3,2", 0xFF, 3, PS_DOT},
      {"FF", 0xFF, 4, PS_SOLID},
      {"", 0, 4, PS_SOLID},
      {"808080,2", 0x808080, 2, PS_SOLID},
      {"808080,", 0x808080, 0, PS_SOLID},
      {"0000FF,3,0", 0xFF, 3, PS_SOLID},
  };
  for (const Case& c : cases) {
    HPEN pen = PenFrom(c.text);
    ASSERT_NE(pen, nullptr) << c.text;
    EXPECT_EQ(pen, GetGDIPen(c.color, c.width, c.style)) << c.text;
    LOGPEN record{};
    GetLogPenFromHandle(&record, pen);
    EXPECT_EQ(record.lopnColor, c.color);
    EXPECT_EQ(record.lopnWidth.x, c.width);
    EXPECT_EQ(record.lopnStyle, c.style);
    EXPECT_EQ(GetPenWidth(pen), c.width);
    EXPECT_EQ(GetPenColor(pen), c.color);
  }
  EXPECT_EQ(PenText(GetGDIPen(0xFF, 3, PS_SOLID)), "0000FF,3,0");
  EXPECT_EQ(PenFrom(PenText(GetGDIPen(0x123456, 7, PS_DASH)).c_str()), GetGDIPen(0x123456, 7, PS_DASH));
}

TEST_F(GdiCacheTest, BrushTextsGiveCachedBrushesOrTheNullBrush) {
  EXPECT_EQ(BrushFrom("NULL"), nullptr);
  EXPECT_EQ(BrushFrom("   NULL brush"), nullptr);
  HBRUSH grey = BrushFrom("C0C0C0");
  EXPECT_EQ(grey, GetGDIBrush(0xC0C0C0, BS_SOLID, 0));
  LOGBRUSH record{};
  GetLogBrushFromHandle(&record, grey);
  EXPECT_EQ(record.lbColor, 0xC0C0C0u);
  EXPECT_EQ(record.lbStyle, BS_SOLID);
  EXPECT_EQ(record.lbHatch, 0u);
  EXPECT_EQ(BrushText(grey), "C0C0C0,0,0");
  HBRUSH hatched = GetGDIBrush(0xFF, BS_HATCHED, HS_CROSS);
  EXPECT_EQ(BrushFrom(BrushText(hatched).c_str()), hatched);
  EXPECT_EQ(BrushText(nullptr), "");
}

TEST_F(GdiCacheTest, WritersWriteNothingForNullHandlesOrBuffers) {
  char out[kGdiTextSize] = "keep";
  GetPenStringFromHandle(out, nullptr);
  GetBrushStringFromHandle(out, nullptr);
  GetFontStringFromHandle(out, nullptr);
  EXPECT_STREQ(out, "keep");
  GetPenStringFromHandle(nullptr, GetGDIPen(0, 1, 0));  // no crash
}

TEST_F(GdiCacheTest, LongestTextsFitTheDocumentedSize) {
  // Eight spare bytes keep a slightly too long text inside the array, and the 'x' fill means a
  // terminator found later was put there by the writer.
  char out[kGdiTextSize + 8];
  std::memset(out, 'x', sizeof out);
  HPEN pen = GetGDIPen(0xFFFFFFFF, INT32_MAX, PS_SOLID);
  ASSERT_NE(pen, nullptr);
  GetPenStringFromHandle(out, pen);
  EXPECT_STREQ(out, "FFFFFFFF,2147483647,0");
  std::string face(40, 'W');
  HFONT* font = GetGDIFont(face.data(), 100000, 1, 1, 1, 0x80000000);
  ASSERT_NE(*font, nullptr);
  std::memset(out, 'x', sizeof out);
  GetFontStringFromHandle(out, *font);
  ASSERT_NE(std::memchr(out, 0, sizeof out), nullptr);
  EXPECT_LT(std::strlen(out), size_t(kGdiTextSize));
  EXPECT_EQ(std::string(out).substr(0, 32), std::string(31, 'W') + ",");
}

TEST_F(GdiCacheTest, ColoursAboveTwentyFourBitsReadBackFromSixDigits) {
  EXPECT_EQ(PenText(GetGDIPen(0x01000000, 1, 0)), "1000000,1,0");
  // The writer gives seven digits but the reader takes six, so 0x01000000 comes back as 0x100000
  // with the width still 1. Only colours up to 0xFFFFFF survive the round trip.
  EXPECT_EQ(PenFrom("1000000,1,0"), GetGDIPen(0x100000, 1, 0));
}

TEST_F(GdiCacheTest, SameAttributesShareOneHandle) {
  const size_t live = win::LiveGdiObjects();
  HPEN pen = GetGDIPen(0xFF, 3, PS_SOLID);
  EXPECT_EQ(GetGDIPen(0xFF, 3, PS_SOLID), pen);
  EXPECT_NE(GetGDIPen(0xFF, 3, PS_DASH), pen);
  HBRUSH brush = GetGDIBrush(0xFF, BS_SOLID, 0);
  EXPECT_EQ(GetGDIBrush(0xFF, BS_SOLID, 0), brush);
  HFONT* font = Font("Arial", 10, 1);
  EXPECT_EQ(Font("Arial", 10, 1), font);
  EXPECT_NE(Font("arial", 10, 1), font);  // faces compare case-sensitively
  // Two pens, one brush and two fonts; the three repeated requests create nothing.
  EXPECT_EQ(win::LiveGdiObjects(), live + 5);
}

// Makes 60 pens, 60 brushes and 161 fonts, then asks for one more of each. The late answers must
// be the objects asked for, not the first entry as a fallback.
TEST_F(GdiCacheTest, FullTablesStillCreateWhatIsAsked) {
  HPEN firstPen = GetGDIPen(1, 1, PS_SOLID);
  HBRUSH firstBrush = GetGDIBrush(1, BS_SOLID, 0);
  HFONT* firstFont = Font("Face0", 8);
  for (int i = 2; i <= 60; ++i) {
    GetGDIPen(static_cast<COLORREF>(i), 1, PS_SOLID);
    GetGDIBrush(static_cast<COLORREF>(i), BS_SOLID, 0);
  }
  for (int i = 1; i <= 160; ++i) Font(("Face" + std::to_string(i)).c_str(), 8);
  HPEN pen = GetGDIPen(0xABCDEF, 2, PS_SOLID);
  EXPECT_NE(pen, firstPen);
  EXPECT_EQ(PenText(pen), "ABCDEF,2,0");
  HBRUSH brush = GetGDIBrush(0xABCDEF, BS_SOLID, 0);
  EXPECT_NE(brush, firstBrush);
  EXPECT_EQ(BrushText(brush), "ABCDEF,0,0");
  HFONT* font = Font("Later", 12);
  EXPECT_NE(font, firstFont);
  EXPECT_EQ(FontText(*font), "Later,12,0,0,0,0");
  EXPECT_EQ(Font("Face0", 8), firstFont);
  EXPECT_EQ(FontText(*Font("Face155", 8)), "Face155,8,0,0,0,0");
}

TEST_F(GdiCacheTest, FontTextsGiveCachedFonts) {
  // The second text is the full form of the first. A face alone gets size 10. Empty fields are
  // skipped: in "Arial,,1" the 1 becomes the size, unlike the empty width in a pen text.
  struct Case {
    const char* text;
    const char* written;
  } cases[] = {
      {"Arial", "Arial,10,0,0,0,0"},
      {"Arial,12,1", "Arial,12,1,0,0,0"},
      {"Arial,,1", "Arial,1,0,0,0,0"},
      {"Times New Roman,9,0,1,1,900", "Times New Roman,9,0,1,1,900"},
      {"  Courier  ,11", "Courier,11,0,0,0,0"},
  };
  for (const Case& c : cases) {
    HFONT* slot = FontFrom(c.text);
    ASSERT_NE(slot, nullptr);
    ASSERT_NE(*slot, nullptr) << c.text;
    EXPECT_EQ(FontText(*slot), c.written) << c.text;
    EXPECT_EQ(FontFrom(c.written), slot) << c.text;
  }
}

TEST_F(GdiCacheTest, FontTextCopiesFiftyNineCharacters) {
  // The escapement starts at the 60th character and is not read.
  std::string text = std::string(50, 'F') + ",12,1,1,1,900";
  // 50 face characters and ",12,1,1,1" make exactly 59, so the cut falls just before the last
  // comma and the escapement is taken as 0.
  HFONT* slot = FontFrom(text.c_str());
  EXPECT_EQ(FontText(*slot), std::string(31, 'F') + ",12,1,1,1,0");
}

TEST_F(GdiCacheTest, FontRecipeAndSizeRoundTrip) {
  HFONT* slot = Font("Arial", 10);
  const LOGFONT record = Record(*slot);
  // Heights are in units of 254 to the inch: 10 points x 254 / 72 = 35.3, kept as 35. The minus
  // sign asks for character height rather than cell height.
  EXPECT_EQ(record.lfHeight, -35);
  EXPECT_EQ(record.lfWeight, FW_NORMAL);
  EXPECT_EQ(record.lfClipPrecision, 17);
  EXPECT_EQ(record.lfPitchAndFamily, VARIABLE_PITCH);
  EXPECT_EQ(record.lfCharSet, ANSI_CHARSET);
  EXPECT_EQ(record.lfWidth, 0);
  EXPECT_STREQ(record.lfFaceName, "Arial");
  EXPECT_EQ(Record(*Font("Arial", 10, 1)).lfWeight, FW_BOLD);
  // The height loses its fraction, so the way back must round: 35 x 72 / 254 = 9.92 has to read as
  // 10, where cutting would give 9.
  for (unsigned size : {1u, 8u, 9u, 10u, 12u, 14u, 36u, 72u}) {
    HFONT* font = Font("Arial", size);
    EXPECT_EQ(FontText(*font), "Arial," + std::to_string(size) + ",0,0,0,0") << size;
  }
}

TEST_F(GdiCacheTest, FacesAreTrimmedInPlaceAndCutAt31) {
  char face[] = "  Arial  ";
  HFONT* slot = GetGDIFont(face, 10, 0, 0, 0, 0);
  EXPECT_STREQ(face, "Arial");
  EXPECT_EQ(Font("Arial", 10), slot);
  std::string longFace = std::string(31, 'L') + "EXTRA";
  HFONT* cut = Font(longFace.c_str(), 10);
  EXPECT_STREQ(Record(*cut).lfFaceName, std::string(31, 'L').c_str());
  EXPECT_EQ(Font(std::string(31, 'L').c_str(), 10), cut);
}

TEST_F(GdiCacheTest, DerivedFontKeepsWhatIsNegative) {
  EXPECT_EQ(GetDerivedFont(nullptr, nullptr, -1, -1, -1, -1, 0), nullptr);
  HFONT* base = GetGDIFont(std::string("Arial").data(), 12, 1, 1, 0, 0);
  EXPECT_EQ(GetDerivedFont(*base, nullptr, -1, -1, -1, -1, 0), base);
  EXPECT_EQ(FontText(*GetDerivedFont(*base, nullptr, -1, -1, -1, -1, 450)), "Arial,12,1,1,0,450");
  // Zero is a value, not a request to keep: bold 0 turns off the base's bold, while -1 keeps its 1
  // in the next field.
  EXPECT_EQ(FontText(*GetDerivedFont(*base, std::string("Courier").data(), 8, 0, -1, 1, 0)),
            "Courier,8,0,1,1,0");
}

TEST_F(GdiCacheTest, Weight600IsBoldOnlyForDerivedFonts) {
  LOGFONT record{};
  record.lfHeight = -35;
  record.lfWeight = 600;
  std::strcpy(record.lfFaceName, "Arial");
  // Made outside the cache, so the test owns it and must delete it.
  HFONT semibold = CreateFontIndirect(&record);
  // Weight 600 is written as not bold, yet deriving from the same font counts it as bold and gives
  // the cached font with weight 700.
  EXPECT_EQ(FontText(semibold), "Arial,10,0,0,0,0");
  HFONT* derived = GetDerivedFont(semibold, nullptr, -1, -1, -1, -1, 0);
  EXPECT_EQ(derived, Font("Arial", 10, 1));
  EXPECT_EQ(Record(*derived).lfWeight, FW_BOLD);
  DeleteObject(semibold);
}

// Callers keep the slot address while the handle in it changes, here at calls 4 and 8. The count
// of calls must stand at a multiple of four when the test starts.
TEST_F(GdiCacheTest, EveryFourthReorganisationRecreatesFontsInTheirSlots) {
  HFONT* arial = Font("Arial", 10);
  HFONT* times = Font("Times", 12, 1);
  const size_t live = win::LiveGdiObjects();
  HFONT handles[2] = {*arial, *times};
  for (int call = 1; call <= 8; ++call) {
    ReorgResources();
    EXPECT_EQ(Font("Arial", 10), arial);
    EXPECT_EQ(Font("Times", 12, 1), times);
    const bool recreated = call % 4 == 0;
    EXPECT_EQ(*arial != handles[0], recreated) << "call " << call;
    EXPECT_EQ(*times != handles[1], recreated) << "call " << call;
    EXPECT_FALSE(win::IsGdiObject(handles[0]) && recreated);
    handles[0] = *arial;
    handles[1] = *times;
    EXPECT_EQ(FontText(*times), "Times,12,1,0,0,0");
    EXPECT_EQ(win::LiveGdiObjects(), live);
  }
}

TEST_F(GdiCacheTest, WindowColourAndStockAnswers) {
  const COLORREF window = GetSysColor(COLOR_WINDOW);
  EXPECT_EQ(GetWhiteColor(), window);
  EXPECT_EQ(GetWhiteBrush(), GetGDIBrush(window, BS_SOLID, 0));
  EXPECT_EQ(GetWhitePen(), GetGDIPen(window, 0, PS_SOLID));
  EXPECT_EQ(*GetSystemFont(), GetStockObject(SYSTEM_FONT));
}

TEST_F(GdiCacheTest, FreeingLeavesNoLiveObjectAndNullWindowObjects) {
  HPEN pen = GetGDIPen(0xFF, 3, PS_SOLID);
  GetGDIBrush(0xFF, BS_SOLID, 0);
  Font("Arial", 10);
  FreeAllGDIObjects();
  EXPECT_EQ(win::LiveGdiObjects(), baseline);
  EXPECT_FALSE(win::IsGdiObject(pen));
  // The window brush and pen depend on InitGraphics: they stay null until it runs again, while
  // GetGDIPen works without it.
  EXPECT_EQ(GetWhiteBrush(), nullptr);
  EXPECT_EQ(GetWhitePen(), nullptr);
  EXPECT_NE(*GetSystemFont(), nullptr);
  HPEN again = GetGDIPen(0xFF, 3, PS_SOLID);
  EXPECT_TRUE(win::IsGdiObject(again));
  EXPECT_EQ(win::LiveGdiObjects(), baseline + 1);
  InitGraphics();
  EXPECT_TRUE(win::IsGdiObject(GetWhiteBrush()));
  EXPECT_TRUE(win::IsGdiObject(GetWhitePen()));
}

}  // namespace
