// Construction and the properties of a zone.
#include <codepad/text_zone.h>
#include <gtest/gtest.h>
#include <win/user.h>

namespace {

// Each case builds a bare CTextZone, without a window or a font, and reads back its stored state
// through getters and public fields. The setters are not plain stores: some combine, clamp or
// replace the given value, and the cases pin down those rules.
TEST(ZoneProperties, ConstructionState) {
  CTextZone zone;
  EXPECT_EQ(zone.GetWindow(), nullptr);
  EXPECT_EQ(zone.GetSelectionMode(), 1);
  EXPECT_EQ(zone.m_Granularity, 10);
  EXPECT_EQ(zone.m_LineHeight, 1);
  EXPECT_EQ(zone.m_CharWidth, 1);
  EXPECT_EQ(zone.m_RememberedX, -1);
  EXPECT_EQ(zone.GetRedraw(), 1);
  EXPECT_EQ(zone.GetUndoType(), 0);
  RECT r{1, 2, 3, 4};
  zone.GetRect(&r);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.bottom, 0);
  zone.GetRect(nullptr);
  zone.SetRect(nullptr);
}

TEST(ZoneProperties, StyleRules) {
  struct Case {
    DWORD given, stored;
  };
  // 0x20 depends on the other bits: with 0x02 present it is dropped (0x22 becomes 0x02, 0x3F
  // becomes 0x1F), otherwise it brings 0x10 with it (0x24 becomes 0x34).
  for (Case c : {Case{0x22, 0x02}, Case{0x20, 0x30}, Case{0x01, 0x01}, Case{0x3F, 0x1F}, Case{0x24, 0x34}}) {
    CTextZone zone;
    zone.SetStyle(c.given);
    EXPECT_EQ(zone.GetStyle(), c.stored) << std::hex << c.given;
  }
}

TEST(ZoneProperties, ColorsDefaultToTheSystemColours) {
  CTextZone zone;
  // 0xFFFFFFFF selects the system colour for its own slot only, so explicit and default colours
  // can be mixed, as in the second call below.
  zone.SetColors(0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF);
  COLORREF text, back, selText, selBack;
  zone.GetColors(&text, &back, &selText, &selBack);
  EXPECT_EQ(text, GetSysColor(COLOR_WINDOWTEXT));
  EXPECT_EQ(back, GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(selText, GetSysColor(COLOR_HIGHLIGHTTEXT));
  EXPECT_EQ(selBack, GetSysColor(COLOR_HIGHLIGHT));
  zone.SetColors(1, 0xFFFFFFFF, 3, 4);
  zone.GetColors(&text, nullptr, &selText, nullptr);
  EXPECT_EQ(text, 1u);
  EXPECT_EQ(selText, 3u);
  zone.GetColors(nullptr, &back, nullptr, &selBack);
  EXPECT_EQ(back, GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(selBack, 4u);
}

TEST(ZoneProperties, SettersStoreWhatGettersReturn) {
  CTextZone zone;
  // A negative maximum width is stored as 0, whereas a negative tab width keeps its sign.
  zone.SetMaxWidth(-5);
  EXPECT_EQ(zone.GetMaxWidth(), 0);
  zone.SetMaxWidth(120);
  EXPECT_EQ(zone.GetMaxWidth(), 120);
  zone.SetTabWidth(-4);
  EXPECT_EQ(zone.GetTabWidth(), -4);
  zone.SetReservedTopLines(2);
  EXPECT_EQ(zone.GetReservedTopLines(), 2);
  zone.SetReadOnly(1);
  EXPECT_EQ(zone.GetReadOnly(), 1);
  zone.SetNoBlockFlag(1);
  EXPECT_EQ(zone.GetNoBlockFlag(), 1);
  zone.SetText("abc\r\nde");
  zone.SetMaxLength(100);
  EXPECT_EQ(zone.GetMaxLength(), 100);
  // Each line end counts as one character here: 4 for "abc" and 3 for "de".
  EXPECT_EQ(zone.m_CurrentLength, 7);  // GetTextLength(0) adds the final line end
  zone.SetMaxLength(0);
  EXPECT_EQ(zone.m_CurrentLength, 0);
}

TEST(ZoneProperties, TabConversionExpandsEveryLine) {
  CTextZone zone;
  zone.SetTabWidth(-4);
  zone.SetText("\tab\r\nx\ty\r\n");
  // Conversion rewrites the stored text. The tab after "x" fills up to column 4, hence three
  // spaces, and switching conversion off later does not bring the tabs back.
  zone.SetTabConvert(1);
  EXPECT_EQ(std::string(zone.GetLine(0)->m_Text), "    ab\r");
  EXPECT_EQ(std::string(zone.GetLine(1)->m_Text), "x   y\r");
  zone.SetTabConvert(0);
  EXPECT_EQ(zone.GetTabConvert(), 0);
  EXPECT_EQ(std::string(zone.GetLine(1)->m_Text), "x   y\r");
}

}  // namespace
