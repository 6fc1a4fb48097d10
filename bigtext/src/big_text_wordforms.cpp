// English word forms: plural of nouns by the common rules, past and past
// participle of verbs from the irregular-verb table and the regular rules.
#include <bigtext/big_text_wordforms.h>

#include <cstring>

#include "big_text_frame.h"

namespace bigtext {
namespace {

// Builds English plurals and past forms by looking at a word's last letters, after an exact lookup
// among the irregular verbs in the case of verbs. Each of the two entry points copies its word
// into its own static buffer, changes the copy there and returns it, so the next call of the same
// function overwrites the result. The length limit is checked before copying, which lets the
// helpers append without checks of their own. A missing, empty or overlong word raises a warning
// and is handed back as the caller's own pointer.
constexpr size_t kResultSize = 64;
// The longest word whose form still fits the result: two more characters
// and the terminator.
constexpr size_t kLongestWord = kResultSize - 3;

char g_plural[kResultSize];
char g_conjugated[kResultSize];

struct IrregularVerb {
  const char* verb;
  const char* past;
  const char* participle;
};

const IrregularVerb kIrregularVerbs[] = {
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
    {nullptr, nullptr, nullptr},
};

bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool IsLower(char c) { return c >= 'a' && c <= 'z'; }

bool EndsWith(const char* word, size_t length, const char* ending) {
  const size_t endingLength = std::strlen(ending);
  return length >= endingLength && std::strcmp(word + length - endingLength, ending) == 0;
}

// The plural suffixes and endings of one case.
struct PluralTexts {
  const char* endingsTakingEs[3];
  const char* quy;
  const char* vowels;
  char y;
  const char* sibilants;
  const char* es;
  const char* ies;
  const char* s;
};
// The two sets must stay parallel: one is picked by the case of the noun's last letter, and its
// endings are then compared exactly.
constexpr PluralTexts kUpperPlural = {{"CH", "SH", "SS"}, "QUY", "AEIOU", 'Y', "SXZ", "ES", "IES", "S"};
constexpr PluralTexts kLowerPlural = {{"ch", "sh", "ss"}, "quy", "aeiou", 'y', "sxz", "es", "ies", "s"};

// The suffix the noun in `buffer` takes, cutting its last letter when the
// suffix replaces it.
const char* PluralSuffix(char* buffer, size_t length, const PluralTexts& texts) {
  for (const char* ending : texts.endingsTakingEs) {
    if (EndsWith(buffer, length, ending)) return texts.es;
  }
  const char last = buffer[length - 1];
  // A two-letter word ending in y skips this branch and ends up with a plain s.
  if (length >= 3 && last == texts.y) {
    // The u in "quy" counts as a vowel, so that ending is ruled out first: "day" gives "days", but
    // "soliloquy" goes on to "soliloquies".
    if (!EndsWith(buffer, length, texts.quy) && std::strchr(texts.vowels, buffer[length - 2]) != nullptr) {
      return texts.s;
    }
    // The y is cut here and the caller appends the suffix: "city" becomes "cit", then "cities".
    // That is a net gain of two characters, the same as for "es".
    buffer[length - 1] = '\0';
    return texts.ies;
  }
  return std::strchr(texts.sibilants, last) != nullptr ? texts.es : texts.s;
}

// The regular past of the lower-case verb in `buffer`, in place.
void RegularPast(char* buffer, size_t length) {
  const char last = buffer[length - 1];
  if (last == 'e') {
    std::strcat(buffer, "d");
  } else if (last == 'y') {
    // The length test keeps a lone "y" from reading ahead of the buffer.
    if (length >= 2 && std::strchr("aeiou", buffer[length - 2]) != nullptr) {
      std::strcat(buffer, "ed");
    } else {
      // Writing starts on the y itself, so "try" becomes "tried", while "play" in the branch above
      // keeps its y and becomes "played".
      std::strcpy(buffer + length - 1, "ied");
    }
  } else {
    std::strcat(buffer, "ed");
  }
}

}  // namespace
}  // namespace bigtext

using namespace bigtext;

extern "C" {

char* _hstrplural(char* noun) {
  if (noun == nullptr || *noun == '\0') return _hwarn(__LINE__, 101), noun;
  const size_t length = std::strlen(noun);
  // At the limit of 61 characters, two more and the terminator fill the 64 bytes exactly.
  if (length > kLongestWord) return _hwarn(__LINE__, 101), noun;
  std::memcpy(g_plural, noun, length + 1);
  const char last = noun[length - 1];
  // A word ending in a digit, a sign or a non-ASCII byte is returned as an unchanged copy, with no
  // warning.
  if (!IsUpper(last) && !IsLower(last)) return g_plural;
  const char* suffix = PluralSuffix(g_plural, length, IsUpper(last) ? kUpperPlural : kLowerPlural);
  // The append has to follow the suffix choice, which may already have shortened the buffer by a
  // letter.
  std::strcat(g_plural, suffix);
  return g_plural;
}

char* _hstrconjugate(char* verb, int tense) {
  if (verb == nullptr || *verb == '\0') return _hwarn(__LINE__, 102), verb;
  const size_t length = std::strlen(verb);
  if (length > kLongestWord) return _hwarn(__LINE__, 102), verb;
  // Tense 1 asks for the past and 2 for the past participle. Any other value gives NULL, unlike a
  // bad verb, which is returned itself.
  if (tense != 1 && tense != 2) return _hwarn(__LINE__, 103), nullptr;
  // Running up to and including length copies the terminator too. Lower-casing the copy lets table
  // and rules work in one case while the caller's verb stays unchanged.
  for (size_t i = 0; i <= length; ++i) g_conjugated[i] = AsciiLower(verb[i]);
  const IrregularVerb* entry = kIrregularVerbs;
  while (entry->verb != nullptr && std::strcmp(entry->verb, g_conjugated) != 0) ++entry;
  if (entry->verb != nullptr) {
    // The table text replaces the whole word, so "go" gives "went" for tense 1 and "gone" for
    // tense 2.
    std::strcpy(g_conjugated, tense == 1 ? entry->past : entry->participle);
  } else {
    RegularPast(g_conjugated, length);
  }
  // The last letter of the original verb decides the case of the whole result: "GO" gives "WENT",
  // while "Go" gives "went" because its capital was lost in the lower-cased copy.
  if (IsUpper(verb[length - 1])) {
    for (char* p = g_conjugated; *p != '\0'; ++p) *p = AsciiUpper(*p);
  }
  return g_conjugated;
}

}  // extern "C"
