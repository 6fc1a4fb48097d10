// The table of contents: entries recorded while the job prints, printed
// as one text zone with page numbers at the right edge.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "job.h"

namespace pageout {
namespace {

// Longer entry texts are cut to this many bytes.
constexpr size_t kEntryLimit = 255;

// Roman numerals: thousands as "M", then hundreds, tens and units.
std::string Roman(int n) {
  // Indexed by decimal place: 0 for units, 1 for tens, 2 for hundreds. The ten of one place is the
  // one of the next.
  static const char* const kOne[] = {"I", "X", "C"};
  static const char* const kFive[] = {"V", "L", "D"};
  static const char* const kTen[] = {"X", "C", "M"};
  std::string out(static_cast<size_t>(n / 1000), 'M');
  int divisors[] = {100, 10, 1};
  // Runs from hundreds down to units. 1994 starts with "M", then 9, 9 and 4 add "CM", "XC" and
  // "IV". A digit of 0 adds nothing.
  for (int place = 2; place >= 0; --place) {
    int digit = (n / divisors[2 - place]) % 10;
    if (digit == 9)
      out += std::string(kOne[place]) + kTen[place];
    else if (digit >= 5) {
      out += kFive[place];
      for (int i = 5; i < digit; ++i) out += kOne[place];
    } else if (digit == 4)
      out += std::string(kOne[place]) + kFive[place];
    else
      for (int i = 0; i < digit; ++i) out += kOne[place];
  }
  return out;
}

}  // namespace
}  // namespace pageout

using namespace pageout;

extern "C" {

// Records the page number as it stands now, offset included, so the call belongs where the heading
// is printed. A null text makes an entry with an empty title.
int prn_SetTableEntry(LPCSTR text, LONG level) {
  if (!Active()) return 0;
  Job& j = job();
  // Running out of memory becomes a return of 0, so no exception crosses the C interface.
  try {
    j.contents.push_back(
        {j.page + j.pageOffset, level, std::string(text ? text : "", text ? strnlen(text, kEntryLimit) : 0)});
  } catch (const std::bad_alloc&) {
    return 0;
  }
  return 1;
}

int prn_DrawTable(LONG flags, HFONT font, LONG leftIndent, LONG rightIndent, LONG blankLinesBeforeTop,
                  HFONT subEntryFont, LONG indentPerLevel, LONG blankLinesBeforeSub) {
  if (!Active()) return 0;
  Job& j = job();
  bool numbered = flags & (PRN_NUMBER_ARABIC | PRN_NUMBER_ROMAN);
  // The first tab stop leaves 20 mm for the number, or 1 mm when entries are not numbered.
  LONG firstStop = numbered ? 200 : 10;
  // The right stop is the inner width of the zone. With 1700 usable, no indents, a frame and a
  // shadow it is 1700 - 50 - 16 = 1634.
  LONG positions[2] = {firstStop, prn_GetUsableWidth() - leftIndent - rightIndent -
                                      ((flags & (PRN_FRAME | PRN_ROUND_FRAME)) ? 50 : 0) -
                                      ((flags & PRN_SHADOW) ? 16 : 0)};
  LONG alignments[2] = {0, 1};
  // The zone keeps pointers to both arrays, so they must live until it ends. This also lets the
  // loop move the first stop by writing to positions[0].
  prn_DefZoneText(flags, font, leftIndent, rightIndent, 2, positions, alignments);
  // Zero or a negative count still gives one empty line.
  LONG blankTop = std::max<LONG>(1, blankLinesBeforeTop);
  LONG blankSub = std::max<LONG>(1, blankLinesBeforeSub);
  HFONT topFont = j.text.font;
  int counter = 0;
  bool first = true;
  std::vector<ContentsEntry> entries = j.contents;
  for (const ContentsEntry& entry : entries) {
    // A cancel can come in while a line prints, so the state is tested again for each entry.
    if (!Active()) break;
    char page[16];
    std::snprintf(page, sizeof page, "%ld", static_cast<long>(entry.page));
    if (entry.level == 0) {
      if (!first)
        for (LONG i = 0; i < blankTop && Active(); ++i) prn_AddText("");
      // Counts top entries only; entries of other levels carry no number.
      ++counter;
      std::string line;
      if (flags & PRN_NUMBER_ARABIC)
        line = std::to_string(counter);
      else if (flags & PRN_NUMBER_ROMAN)
        line = Roman(counter);
      // The leading tab stays without a number, so the title still begins at the first stop.
      line += "\t" + entry.text + "\t" + page;
      prn_AddText(line.c_str());
    } else {
      for (LONG i = 0; i < blankSub && Active(); ++i) prn_AddText("");
      // Level 2 with an indent of 50 in a numbered table starts at 200 + 100 = 300. Stop and font
      // are put back after the line for the next top entry.
      positions[0] = firstStop + entry.level * indentPerLevel;
      j.text.font = FontOr(subEntryFont);
      prn_AddText(("\t" + entry.text + "\t" + page).c_str());
      positions[0] = firstStop;
      j.text.font = topFont;
    }
    first = false;
  }
  if (Active()) prn_EndZone();
  return 1;
}

}  // extern "C"
