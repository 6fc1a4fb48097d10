// English word forms: plural of nouns, past and past participle of verbs.
#pragma once

#include <bigtext/bigtext_export.h>

extern "C" {

// Plural of `noun` in a static 64-byte buffer.
BIGTEXT_EXPORT char* _hstrplural(char* noun);
// Past (`tense` 1) or past participle (`tense` 2) of `verb` in a static 64-byte buffer.
BIGTEXT_EXPORT char* _hstrconjugate(char* verb, int tense);

}  // extern "C"
