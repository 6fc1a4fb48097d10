// Plural and conjugation, the irregular verbs included.
#include <bigtext/bigtext.h>
#include <gtest/gtest.h>

#include <string>

#include "recorded_warnings.h"

namespace {

using bigtext_test::TakeWarningIds;

TEST(Plural, Table) {
  const std::pair<const char*, const char*> cases[] = {
      {"box", "boxes"},
      {"church", "churches"},
      {"day", "days"},
      {"city", "cities"},
      {"soliloquy", "soliloquies"},
      {"by", "bys"},
      {"TABLE", "TABLES"},
      {"INDEX", "INDEXES"},
      {"MATCH", "MATCHES"},
      {"Match", "Matches"},
      {"dish", "dishes"},
      {"class", "classes"},
      {"bus", "buses"},
      {"quiz", "quizes"},
      {"KEY", "KEYS"},
      {"QUERY", "QUERIES"},
      {"MatcH", "MatcHS"},
      {"table2", "table2"},
      {"caf\xe9", "caf\xe9"},
      {"x", "xes"},
      {"y", "ys"},
      {"Entity", "Entities"},
  };
  for (const auto& [noun, plural] : cases) {
    std::string word = noun;
    EXPECT_STREQ(_hstrplural(word.data()), plural) << noun;
    EXPECT_EQ(word, noun);
  }
  EXPECT_TRUE(TakeWarningIds().empty());
}

TEST(Plural, LongestWordsFitTheBuffer) {
  std::string fits(59, 'x');
  fits += "ch";
  EXPECT_EQ(std::string(_hstrplural(fits.data())), fits + "es");
  std::string city(60, 'x');
  city += "y";
  EXPECT_EQ(std::string(_hstrplural(city.data())), city.substr(0, 60) + "ies");
  EXPECT_TRUE(TakeWarningIds().empty());
  std::string tooLong(62, 'x');
  EXPECT_EQ(_hstrplural(tooLong.data()), tooLong.data());
  EXPECT_EQ(_hstrplural(nullptr), nullptr);
  char empty[] = "";
  EXPECT_EQ(_hstrplural(empty), empty);
  EXPECT_EQ(TakeWarningIds(), (std::vector<int>{101, 101, 101}));
}

struct Conjugation {
  const char* verb;
  int tense;
  const char* form;
};

TEST(Conjugate, RegularAndIrregularVerbs) {
  const Conjugation cases[] = {
      {"walk", 1, "walked"},   {"bake", 1, "baked"},       {"carry", 1, "carried"},
      {"play", 1, "played"},   {"go", 1, "went"},          {"go", 2, "gone"},
      {"GO", 2, "GONE"},       {"BAKE", 1, "BAKED"},       {"Go", 1, "went"},
      {"can", 2, "<none>"},    {"must", 1, "had to"},      {"to walk", 1, "to walked"},
      {"to go", 1, "to goed"}, {"CARRY", 2, "CARRIED"},    {"y", 1, "ied"},
      {"arise", 2, "arisen"},  {"weep", 1, "wept"},        {"understand", 2, "understood"},
      {"swim", 2, "swum"},     {"forget", 2, "forgotten"}, {"show", 1, "showed"},
      {"lie", 2, "lain"},      {"MUST", 2, "<NONE>"},      {"reaD", 1, "READ"},
  };
  for (const Conjugation& c : cases) {
    std::string verb = c.verb;
    EXPECT_STREQ(_hstrconjugate(verb.data(), c.tense), c.form) << c.verb << " " << c.tense;
    EXPECT_EQ(verb, c.verb);
  }
  EXPECT_TRUE(TakeWarningIds().empty());
}

TEST(Conjugate, ArgumentChecks) {
  char walk[] = "walk";
  EXPECT_EQ(_hstrconjugate(walk, 3), nullptr);
  EXPECT_EQ(_hstrconjugate(walk, 0), nullptr);
  EXPECT_EQ(_hstrconjugate(nullptr, 1), nullptr);
  char empty[] = "";
  EXPECT_EQ(_hstrconjugate(empty, 1), empty);
  std::string tooLong(62, 'x');
  EXPECT_EQ(_hstrconjugate(tooLong.data(), 1), tooLong.data());
  EXPECT_EQ(TakeWarningIds(), (std::vector<int>{103, 103, 102, 102, 102}));
  std::string fits(60, 'x');
  fits += "y";
  EXPECT_EQ(std::string(_hstrconjugate(fits.data(), 2)), fits.substr(0, 60) + "ied");
}

}  // namespace
