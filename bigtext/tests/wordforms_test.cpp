// Plural and conjugation, the irregular verbs included.
#include <bigtext/bigtext.h>
#include <gtest/gtest.h>

#include <iterator>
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

// Every irregular verb with its past and past participle, in lower and in
// upper case.
TEST(Conjugate, IrregularVerbTable) {
  struct Irregular {
    const char* verb;
    const char* past;
    const char* participle;
  };
  const Irregular verbs[] = {
      {"arise", "arose", "arisen"},
      {"beat", "beat", "beaten"},
      {"become", "became", "become"},
      {"begin", "began", "begun"},
      {"bet", "bet", "bet"},
      {"blow", "blew", "blown"},
      {"break", "broke", "broken"},
      {"bring", "brought", "brought"},
      {"build", "built", "built"},
      {"burn", "burnt", "burnt"},
      {"burst", "burst", "burst"},
      {"buy", "bought", "bought"},
      {"can", "could", "<none>"},
      {"catch", "caught", "caught"},
      {"choose", "chose", "chosen"},
      {"cling", "clung", "clung"},
      {"come", "came", "come"},
      {"cost", "cost", "cost"},
      {"creep", "crept", "crept"},
      {"cut", "cut", "cut"},
      {"deal", "dealt", "dealt"},
      {"dig", "dug", "dug"},
      {"do", "did", "done"},
      {"draw", "drew", "drawn"},
      {"drink", "drank", "drunk"},
      {"drive", "drove", "driven"},
      {"eat", "ate", "eaten"},
      {"fall", "fell", "fallen"},
      {"feed", "fed", "fed"},
      {"feel", "felt", "felt"},
      {"fight", "fought", "fought"},
      {"find", "found", "found"},
      {"fit", "fit", "fit"},
      {"flee", "fled", "fled"},
      {"fling", "flung", "flung"},
      {"fly", "flew", "flown"},
      {"forget", "forgot", "forgotten"},
      {"get", "got", "got"},
      {"give", "gave", "given"},
      {"go", "went", "gone"},
      {"grow", "grew", "grown"},
      {"hang", "hung", "hung"},
      {"have", "had", "had"},
      {"hear", "heard", "heard"},
      {"hide", "hid", "hidden"},
      {"hit", "hit", "hit"},
      {"hurt", "hurt", "hurt"},
      {"keep", "kept", "kept"},
      {"know", "knew", "known"},
      {"lead", "led", "led"},
      {"learn", "learnt", "learnt"},
      {"leave", "left", "left"},
      {"lend", "lent", "lent"},
      {"let", "let", "let"},
      {"lie", "lay", "lain"},
      {"light", "lit", "lit"},
      {"lose", "lost", "lost"},
      {"make", "made", "made"},
      {"mean", "meant", "meant"},
      {"meet", "met", "met"},
      {"must", "had to", "<none>"},
      {"pay", "paid", "paid"},
      {"put", "put", "put"},
      {"read", "read", "read"},
      {"ride", "rode", "ridden"},
      {"ring", "rang", "rung"},
      {"rise", "rose", "risen"},
      {"run", "ran", "run"},
      {"say", "said", "said"},
      {"see", "saw", "seen"},
      {"sell", "sold", "sold"},
      {"send", "sent", "sent"},
      {"set", "set", "set"},
      {"shake", "shook", "shaken"},
      {"shine", "shone", "shone"},
      {"shoot", "shot", "shot"},
      {"show", "showed", "shown"},
      {"shut", "shut", "shut"},
      {"sing", "sang", "sung"},
      {"sink", "sank", "sunk"},
      {"sit", "sat", "sat"},
      {"sleep", "slept", "slept"},
      {"smell", "smelt", "smelt"},
      {"speak", "spoke", "spoken"},
      {"spell", "spelt", "spelt"},
      {"spend", "spent", "spent"},
      {"split", "split", "split"},
      {"spread", "spread", "spread"},
      {"stand", "stood", "stood"},
      {"steal", "stole", "stolen"},
      {"stick", "stuck", "stuck"},
      {"swear", "swore", "sworn"},
      {"swim", "swam", "swum"},
      {"take", "took", "taken"},
      {"teach", "taught", "taught"},
      {"tell", "told", "told"},
      {"think", "thought", "thought"},
      {"throw", "threw", "thrown"},
      {"tread", "trod", "trodden"},
      {"understand", "understood", "understood"},
      {"upset", "upset", "upset"},
      {"wake", "woke", "woken"},
      {"wear", "wore", "worn"},
      {"weep", "wept", "wept"},
  };
  EXPECT_EQ(std::size(verbs), 104u);
  auto upper = [](std::string s) {
    for (char& c : s) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
    return s;
  };
  for (const Irregular& v : verbs) {
    std::string verb = v.verb;
    EXPECT_STREQ(_hstrconjugate(verb.data(), 1), v.past) << v.verb;
    EXPECT_STREQ(_hstrconjugate(verb.data(), 2), v.participle) << v.verb;
    std::string loud = upper(v.verb);
    EXPECT_EQ(std::string(_hstrconjugate(loud.data(), 2)), upper(v.participle)) << v.verb;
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
