// Cleaning of free texts and codes of repository values.
#include "talk_mm_texts.h"

#include <cstring>
#include <initializer_list>
#include <string>

namespace schemagen {

// Cleans free text in place and turns small kind values into the short codes, table names and
// query texts that go with them. Object kinds go through one letter list, whose positions index
// both the table names and the grid of part numbers. CrossReferencePart picks a number from that
// grid, and CrossReferenceTemplate turns the number into query text put together once from
// numbered lines. Values outside the known sets give null or 0.
void CleanFreeText(char* text, FreeTextBytes bytes, EmptyText empty) {
  for (char* c = text; *c; ++c) {
    if (*c == '\x01' || (*c == '\x02' && bytes == FreeTextBytes::kFieldAndRecordEnds)) *c = ' ';
  }
  // A text made only of separators has become blanks by now, so it does not count as empty here;
  // only a text that came in empty gets the single blank.
  if (!*text && empty == EmptyText::kBlank) {
    text[0] = ' ';
    text[1] = 0;
  }
}

const char* SubTypeSetCode(uint8_t kind) {
  // The kinds run from 0 to 3 without a gap, so the value itself is the index.
  static const char* const kCodes[] = {"E", "X", "+", "X+"};
  return kind < 4 ? kCodes[kind] : nullptr;
}

const char* DependencyCode(uint8_t kind) {
  // The known kinds have gaps (3, 6 and 7), which fall to the default together with everything
  // above 8.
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

namespace {

// A letter's position is the index into kTables and into both kind dimensions of kParts, so adding
// or moving a letter means changing all three. For example, 'T' stands at 3 and gives "Trg".
constexpr const char kKinds[] = "ABPTVW";

// Part template per direction (callees, callers), root kind and other kind,
// both in the order of kKinds; '-' for no part.
const char* const kParts[2][6] = {
    {"5--1--", "242-24", "1-1-1-", "1-1-1-", "1---1-", "242-24"},
    {"531113", "-4---4", "-311-3", "1-----", "-31113", "-4---4"},
};

// Lines of part template 1; lines 13 and 14 are the variants of lines 1 and
// 2 that bring "-" as the other object's database.
const char* const kLines[] = {
    "",
    "(SELECT '<O1>/<O2>', DBE.DbeNam, <O2><d2>.<O2>Nam, ACC.<OpeTyp>AccTyp",
    "   FROM VUDI..<O1> <O1><d1>, VUDI..<O2> <O2><d2>, VUDI..Acc ACC, VUDI..Dbe DBE </*>, VUDI..Keys KEYS "
    "<*/>",
    "  WHERE (<O1><d1>.Id<O1> = [@Id<d1>])",
    "    AND (ACC.Id<d1>      = [@Id<d1>])",
    "    AND (<O1><d1>.IdDbe  = [@Dbe<d1>])",
    "    AND (ACC.Id<d1>Dbe   = [@Dbe<d1>])",
    "    AND (ACC.Id<d1>Dbe   = <O1><d1>.IdDbe)",
    "    AND (<O1><d1>.Id<O1> = ACC.Id<d1>)",
    "    AND (ACC.Id<d2>      = <O2><d2>.Id<O2>)",
    "    AND (<O2><d2>.IdDbe  = DBE.IdDbe)",
    "</*>AND (ACC.IdAcc       = KEYS.IdKey)<*/>",
    "</*>AND (KEYS.Key<OpeTyp>Dat != '01/01/1900')<*/>)",
    "(SELECT '<O1>/<O2>', '-', <O2><d2>.<O2>Nam, ACC.<OpeTyp>AccTyp",
    "   FROM VUDI..<O1> <O1><d1>, VUDI..<O2> <O2><d2>, VUDI..Acc ACC </*>, VUDI..Keys KEYS <*/>",
};

// Template 5: table to table through a reference.
const char* const kTableToTable[] = {
    "(SELECT DISTINCT '<O1>/<O2>', DBE.DbeNam, <O2><d2>.<O2>Nam, 0",
    "   FROM VUDI..<O1> <O1><d1>, VUDI..<O2> <O2><d2>, VUDI..Dbe DBE, VUDI..Acc ACC<d1>,",
    "        VUDI..Acc ACC<d2>, VUDI..Ref REF </*>, VUDI..Keys KEYS1, VUDI..Keys KEYS2<*/>",
    "  WHERE (<O1><d1>.Id<O1>  = [@Id<d1>])",
    "    AND (<O1><d1>.IdDbe   = [@Dbe<d1>])",
    "    AND (ACC<d1>.Id<d1>   = [@Id<d1>])",
    "    AND (ACC<d1>.Id<d2>   = ACC<d2>.Id<d1>)",
    "    AND (ACC<d2>.Id<d1>   = REF.IdRef)",
    "    AND (REF.IdRef        = ACC<d1>.Id<d2>)",
    "    AND (ACC<d2>.Id<d2>   = <O2><d2>.Id<O2>)",
    "    AND (<O2><d2>.IdDbe   = DBE.IdDbe)",
    "    AND (ACC<d1>.Id<d1>   = <O1><d1>.Id<O1>)",
    "</*>AND (ACC<d1>.IdAcc    = KEYS1.IdKey)<*/>",
    "</*>AND (KEYS1.Key<OpeTyp>Dat != '01/01/1900')<*/>",
    "</*>AND (ACC<d2>.IdAcc    = KEYS2.IdKey)<*/>",
    "</*>AND (KEYS2.Key<OpeTyp>Dat != '01/01/1900')<*/>)",
};

// The lines of templates 1 to 4.
const std::initializer_list<int> kComposition[] = {
    {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
    {1, 2, 3, 4, 8, 9, 10, 11, 12},
    {13, 14, 3, 4, 5, 6, 8, 9, 11, 12},
    {13, 14, 3, 4, 8, 9, 11, 12},
};

std::string Joined(const char* const* lines, size_t count) {
  std::string text;
  for (size_t i = 0; i < count; ++i) text += std::string(lines[i]) + "\r\n";
  return text;
}

// The numbers index kLines directly; its empty entry 0 lets the line numbers start at 1.
std::string Composed(std::initializer_list<int> lines) {
  std::string text;
  for (int line : lines) text += std::string(kLines[line]) + "\r\n";
  return text;
}

}  // namespace

const char* KindTable(uint8_t kind) {
  static const char* const kTables[] = {"Tab", "Bat", "Spr", "Trg", "Vew", "Win"};
  // Zero is ruled out first because strchr would find the terminator of kKinds and give index 6,
  // one past the last table.
  const char* found = kind ? strchr(kKinds, kind) : nullptr;
  return found ? kTables[found - kKinds] : nullptr;
}

int32_t CrossReferencePart(bool callees, uint8_t rootKind, uint8_t otherKind) {
  const char* root = rootKind ? strchr(kKinds, rootKind) : nullptr;
  const char* other = otherKind ? strchr(kKinds, otherKind) : nullptr;
  if (!root || !other) return 0;
  // Callees of a 'P' root (2) among 'A' objects (0) read "1-1-1-"[0], so part 1; callers of an 'A'
  // root among 'B' objects read "531113"[1], so part 3.
  char part = kParts[callees ? 0 : 1][root - kKinds][other - kKinds];
  return part == '-' ? 0 : part - '0';
}

const char* CrossReferenceTemplate(int32_t part) {
  // Built on the first call and kept for the rest of the run, so the returned pointers stay valid
  // and the caller must not free them.
  static const std::string kTemplates[] = {
      Composed(kComposition[0]),
      Composed(kComposition[1]),
      Composed(kComposition[2]),
      Composed(kComposition[3]),
      Joined(kTableToTable, sizeof kTableToTable / sizeof kTableToTable[0]),
  };
  return part >= 1 && part <= 5 ? kTemplates[part - 1].c_str() : nullptr;
}

}  // namespace schemagen
