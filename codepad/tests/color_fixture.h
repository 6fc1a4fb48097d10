// Helpers of the colouring-zone tests: a zone that opens its protected
// steps and records its repaint requests, and colour runs written as text.
#pragma once

#include <codepad/text_zone_color.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace codepad_test {

// Distinct colours, so that a run list reads as "column:name" pairs.
constexpr COLORREF kText = 0x000001;
constexpr COLORREF kComment = 0x000002;
constexpr COLORREF kString = 0x000003;
constexpr COLORREF kVariable = 0x000004;
constexpr COLORREF kKeyWord = 0x000010;  // + list number

class ColorZone : public CTextZoneColor {
 public:
  using CTextZoneColor::DefineColors;
  using CTextZoneColor::ResetLastLines;
  using CTextZoneColor::StartWithWhat;

  struct Redraw {
    int first, last, updateNow;
    bool operator==(const Redraw&) const = default;
  };

  // Gives every syntax colour a distinct value.
  void UseTestColors() {
    SetColors(kText, 0xFFFFFF, 0xFFFFFF, 0x000000);
    SetSyntaxColor(codepad::kColorComment, kComment);
    SetSyntaxColor(codepad::kColorString, kString);
    SetSyntaxColor(codepad::kColorVariable, kVariable);
    for (int i = 0; i < 6; ++i) SetSyntaxColor(codepad::kColorKeyWord1 + i, kKeyWord + 1 + i);
  }

  void RedrawLines(int first, int last, int updateNow) override {
    redraws.push_back({first, last, updateNow});
    CTextZoneColor::RedrawLines(first, last, updateNow);
  }

  std::vector<Redraw> redraws;
};

inline std::string ColorName(COLORREF color) {
  switch (color) {
    case kText:
      return "T";
    case kComment:
      return "C";
    case kString:
      return "S";
    case kVariable:
      return "V";
    default:
      if (color > kKeyWord && color <= kKeyWord + 6) return "K" + std::to_string(color - kKeyWord);
      return "?" + std::to_string(color);
  }
}

// The current runs as "column:colour" pairs.
inline std::string CurrentRuns(CTextZoneColor& zone) {
  std::string out;
  for (int i = 0; i < zone.m_Runs.GetSize(); ++i) {
    auto* run = static_cast<CColorDef*>(zone.m_Runs[i]);
    if (i) out += ' ';
    out += std::to_string(run->m_Start) + ":" + ColorName(run->m_Color);
  }
  return out;
}

// The runs of one line of the zone's text.
inline std::string RunsOf(ColorZone& zone, int line) {
  zone.DefineColors(line, zone.GetLine(line));
  return CurrentRuns(zone);
}

}  // namespace codepad_test
