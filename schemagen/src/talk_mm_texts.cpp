// Cleaning of free texts and codes of repository values.
#include "talk_mm_texts.h"

namespace schemagen {

void CleanFreeText(char* text, FreeTextBytes bytes, EmptyText empty) {
  for (char* c = text; *c; ++c) {
    if (*c == '\x01' || (*c == '\x02' && bytes == FreeTextBytes::kFieldAndRecordEnds)) *c = ' ';
  }
  if (!*text && empty == EmptyText::kBlank) {
    text[0] = ' ';
    text[1] = 0;
  }
}

const char* SubTypeSetCode(uint8_t kind) {
  static const char* const kCodes[] = {"E", "X", "+", "X+"};
  return kind < 4 ? kCodes[kind] : nullptr;
}

const char* DependencyCode(uint8_t kind) {
  switch (kind) {
    case 0:
      return "E";
    case 1:
      return "X";
    case 2:
      return "S";
    case 4:
      return "T";
    case 5:
      return "XT";
    case 8:
      return "I";
    default:
      return nullptr;
  }
}

}  // namespace schemagen
