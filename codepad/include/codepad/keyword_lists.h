// The keyword lists of the colouring zone and of word completion, and the
// name of the colour file. Each list is ended by an empty text.
#pragma once

#include <codepad/codepad_export.h>

extern "C" {

// C and C++: keywords, C++ keywords, preprocessor words, compiler modifiers, inheritance models, start-up
// names.
CODEPAD_EXPORT extern const char* const szKeyWordCPP1[];
CODEPAD_EXPORT extern const char* const szKeyWordCPP2[];
CODEPAD_EXPORT extern const char* const szKeyWordCPP3[];
CODEPAD_EXPORT extern const char* const szKeyWordCPP4[];
CODEPAD_EXPORT extern const char* const szKeyWordCPP5[];
CODEPAD_EXPORT extern const char* const szKeyWordCPP6[];

// T-SQL: statements (every dialect), data types, global variables, built-in functions, further reserved
// words, parameter and delay words (every dialect); the suffix names the dialect.
CODEPAD_EXPORT extern const char* const szKeyWordSQL1[];
CODEPAD_EXPORT extern const char* const szKeyWordSQL2_4[];
CODEPAD_EXPORT extern const char* const szKeyWordSQL2_6[];
CODEPAD_EXPORT extern const char* const szKeyWordSQL2_10[];
CODEPAD_EXPORT extern const char* const szKeyWordSQL3_4[];
CODEPAD_EXPORT extern const char* const szKeyWordSQL3_6[];
CODEPAD_EXPORT extern const char* const szKeyWordSQL3_65[];
CODEPAD_EXPORT extern const char* const szKeyWordSQL3_10[];
CODEPAD_EXPORT extern const char* const szKeyWordSQL3_11[];
CODEPAD_EXPORT extern const char* const szKeyWordSQL4_4[];
CODEPAD_EXPORT extern const char* const szKeyWordSQL4_6[];
CODEPAD_EXPORT extern const char* const szKeyWordSQL4_10[];
CODEPAD_EXPORT extern const char* const szKeyWordSQL5_4[];
CODEPAD_EXPORT extern const char* const szKeyWordSQL5_6[];
CODEPAD_EXPORT extern const char* const szKeyWordSQL5_65[];
CODEPAD_EXPORT extern const char* const szKeyWordSQL5_10[];
CODEPAD_EXPORT extern const char* const szKeyWordSQL5_11[];
CODEPAD_EXPORT extern const char* const szKeyWordSQL6[];

// PL/SQL: keywords, data types, statement words, built-in functions, operators, further reserved words.
CODEPAD_EXPORT extern const char* const szKeyWordORA1[];
CODEPAD_EXPORT extern const char* const szKeyWordORA2[];
CODEPAD_EXPORT extern const char* const szKeyWordORA3[];
CODEPAD_EXPORT extern const char* const szKeyWordORA4[];
CODEPAD_EXPORT extern const char* const szKeyWordORA5[];
CODEPAD_EXPORT extern const char* const szKeyWordORA6[];

// The colour file: a private profile file (a bare name lies in the Windows
// directory), read when a colouring zone is made. Hosts may overwrite it.
CODEPAD_EXPORT extern char szCOLOR_INI_File[64];

}  // extern "C"

namespace codepad {

// Dialect code of PL/SQL.
constexpr int kDialectPlSql = -73;

// The six lists (1 to 6) that a language mode and dialect code pick; an SQL
// dialect outside the known codes gets lists 1 and 6 only, the others empty.
CODEPAD_EXPORT void PickKeywordLists(int sqlMode, int dialect, const char* const* lists[6]);

}  // namespace codepad
