// The keyword search by token gives the same runs as trying every word of
// the lists at each of its occurrences, on random lines of every language.
#include <codepad/keyword_lists.h>
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "color_fixture.h"

using namespace codepad_test;

namespace {

// Compares two keyword searches on generated text, each serving as the check of the other. For
// each language setting, RandomText mixes words from that setting's own lists with delimiters and
// boundary characters, and the test colours every line once per search. The choice of search is a
// global switch, so it has to be set before each call of RunsOf.
struct Language {
  const char* name;
  int slash, dash, escapes, sql, nested, dialect;
};

// Random text built from the lists' words in any case and from every delimiter and boundary character.
std::string RandomText(std::mt19937& random, const Language& language, int lines) {
  const char* const* lists[6];
  codepad::PickKeywordLists(language.sql, language.dialect, lists);
  const char* delimiters[] = {"'", "\"", "/*", "*/", "//", "--", "\\"};
  const char* others[] = {"@", "@@", "#", "$", " ", "  ", "\t", "x", "_", "9", "\xE9", "\xFF", "(", ",", "."};
  std::string text;
  for (int line = 0; line < lines; ++line) {
    const int count = static_cast<int>(random() % 24);
    for (int i = 0; i < count; ++i) {
      // One pick in eight is a delimiter, four are words and three are other characters, so words
      // often stand against a boundary or inside a string or comment.
      const unsigned pick = random() % 8;
      if (pick == 0) {
        text += delimiters[random() % (sizeof delimiters / sizeof *delimiters)];
      } else if (pick <= 4) {
        const char* const* list = lists[random() % 6];
        int size = 0;
        while (*list[size]) ++size;
        // An empty list would make the modulo below divide by zero.
        if (size == 0) continue;
        std::string word = list[random() % size];
        // About one lowercase letter in four is raised, so words appear in mixed case.
        for (char& c : word)
          if (random() % 4 == 0 && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        text += word;
      } else {
        text += others[random() % (sizeof others / sizeof *others)];
      }
    }
    text += "\r\n";
  }
  return text;
}

TEST(KeywordSearch, ByTokenEqualsWordByWord) {
  const Language languages[] = {
      {"C", 1, 0, 1, 0, 0, 0},          {"CNested", 1, 0, 1, 0, 1, 0}, {"CBothComments", 1, 1, 0, 0, 0, 0},
      {"Sql4", 0, 1, 0, 1, 0, 4},       {"Sql6", 0, 1, 0, 1, 0, 6},    {"Sql65", 0, 1, 1, 1, 1, 65},
      {"Sql10", 0, 1, 0, 1, 0, 10},     {"Sql11", 1, 1, 0, 1, 0, 11},  {"PlSql", 0, 1, 0, 1, 0, -73},
      {"SqlUnknown", 0, 1, 0, 1, 0, 3},
  };
  // The fixed seed yields the same texts on each run, so a failure can be repeated.
  std::mt19937 random(26);
  int lines = 0, withKeywords = 0;
  for (const Language& language : languages) {
    for (int round = 0; round < 100; ++round) {
      ColorZone zone;
      zone.UseTestColors();
      zone.EnableSyntaxColor(1, language.slash, language.dash, language.escapes, language.sql,
                             language.nested, language.dialect);
      zone.SetText(RandomText(random, language, 8).c_str());
      for (int line = 0; line < zone.GetLineCount(); ++line) {
        codepad::UseWordByWordKeywordSearchForTesting(false);
        const std::string byToken = RunsOf(zone, line);
        codepad::UseWordByWordKeywordSearchForTesting(true);
        const std::string wordByWord = RunsOf(zone, line);
        // Reset before the assertion, because a failing ASSERT leaves the test at once and would
        // keep the switch on for later tests.
        codepad::UseWordByWordKeywordSearchForTesting(false);
        ASSERT_EQ(byToken, wordByWord)
            << language.name << " line: " << std::string(zone.GetLine(line)->m_Text);
        ++lines;
        withKeywords += byToken.find('K') != std::string::npos;
      }
    }
  }
  // Guards against a test that passes because hardly any line had a keyword; more than a tenth
  // must have one.
  EXPECT_GT(withKeywords, lines / 10);  // the words are met at their boundaries often enough
}

}  // namespace
