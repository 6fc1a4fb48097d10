// The nine syntax colours and their entries in the colour file.
#include <codepad/text_zone_color.h>
#include <win/kernel.h>

#include <cstdlib>
#include <cstring>

namespace {

// Defaults, 0x00BBGGRR.
constexpr COLORREF kGreen = 0x008000;
constexpr COLORREF kBlue = 0xFF0000;
constexpr COLORREF kTeal = 0x808000;
constexpr COLORREF kNavy = 0x800000;
constexpr COLORREF kMaroon = 0x000080;
constexpr COLORREF kMagenta = 0xFF00FF;
constexpr COLORREF kRed = 0x0000FF;

}  // namespace

COLORREF CTextZoneColor::ReadColorEntry(const char* key, COLORREF fallback) {
  char file[sizeof szCOLOR_INI_File + 1] = {};
  std::memcpy(file, szCOLOR_INI_File, sizeof szCOLOR_INI_File);  // a name filling the array stays ended
  char value[256];
  ::GetPrivateProfileString("Colors", key, "", value, sizeof value, file);
  // The default handed over is empty, so a missing file, section or key ends here too.
  if (!*value) return fallback;
  const char* green = std::strchr(value, ',');
  if (!green) return fallback;
  const char* blue = std::strchr(green + 1, ',');
  if (!blue) return fallback;
  // atoi stops at the comma, so each part reads its own number only. The mask keeps the low byte:
  // 300 becomes 44, and text without a leading number gives 0.
  const auto part = [](const char* text) { return static_cast<COLORREF>(std::atoi(text)) & 0xFF; };
  // Red goes into the lowest byte: "255,128,0" gives 0x0080FF.
  return part(value) | part(green + 1) << 8 | part(blue + 1) << 16;
}

void CTextZoneColor::ReadColorValues() {
  m_CommentColor = ReadColorEntry("Comment", kGreen);
  m_StringColor = ReadColorEntry("String", kMagenta);
  m_VariableColor = ReadColorEntry("Variable", kRed);
  // Fallbacks by list: the first, fifth and sixth share blue.
  const COLORREF keyWords[6] = {kBlue, kTeal, kNavy, kMaroon, kBlue, kBlue};
  for (int i = 0; i < 6; ++i) {
    char key[16] = "KeyWord0";
    // Overwrites the 0 at position 7, giving KeyWord1 to KeyWord6 for i from 0 to 5.
    key[7] = static_cast<char>('1' + i);
    m_KeyWordColors[i] = ReadColorEntry(key, keyWords[i]);
  }
}

// Indexes 2 to 7 map to array entries 0 to 5; an index outside 1 to 9 changes nothing. The new
// colour shows only when lines are next drawn.
void CTextZoneColor::SetSyntaxColor(int index, COLORREF color) {
  if (index == codepad::kColorComment) m_CommentColor = color;
  if (index >= codepad::kColorKeyWord1 && index < codepad::kColorKeyWord1 + 6)
    m_KeyWordColors[index - codepad::kColorKeyWord1] = color;
  if (index == codepad::kColorString) m_StringColor = color;
  if (index == codepad::kColorVariable) m_VariableColor = color;
}

COLORREF CTextZoneColor::GetSyntaxColor(int index) {
  if (index == codepad::kColorComment) return m_CommentColor;
  if (index >= codepad::kColorKeyWord1 && index < codepad::kColorKeyWord1 + 6)
    return m_KeyWordColors[index - codepad::kColorKeyWord1];
  if (index == codepad::kColorString) return m_StringColor;
  if (index == codepad::kColorVariable) return m_VariableColor;
  return 0;
}
