// bigtext's message table: the warning and error texts that the library records,
// registered under the module's handle at load.
#include "big_text_messages.h"

namespace bigtext {

// The numbers are those passed to BIGTEXT_WARN and _hwarn, so changing one here means changing its
// callers. They ascend but have gaps, such as 96 to 100, 106, 107 and 136, so a number is not an
// index: 101 stands at index 96. Brackets in a name mark a text shared by several functions:
// number 1 serves _hstrchr and _hstrichr. Most texts also state what the function returns in that
// case, so a changed result needs its text changed too.
const win::StringEntry kMessages[] = {
    {0, "_hstrlen() - Warning: <string> given in argument was NULL: 0L was returned as length."},
    {1, "_hstr[i]chr() - Warning: <string> given in argument was NULL: NULL was returned as occurrence."},
    {2, "_hstrrchr() - Warning: <string> given in argument was NULL: NULL was returned as occurrence."},
    {3, "_hstrrichr() - Warning: <string> given in argument was NULL: NULL was returned as occurrence."},
    {4, "_hstrNthrchr() - Warning: <string> given in argument was NULL: NULL was returned as occurrence."},
    {5, "_hstreos() - Warning: <string> given in argument was NULL: NULL was returned as result."},
    {6, "_hstrcat() - Warning: <dest> given in argument was NULL: NULL was returned as result of appending."},
    {7,
     "_hstrcat() - Warning: <src> given in argument was NULL: destination string <dest> was returned "
     "intact."},
    {8, "_hstrins() - Warning: <dest> given in argument was NULL: NULL was returned as result of insertion."},
    {9,
     "_hstrins() - Warning: <src> given in argument was NULL: destination string <dest> was returned "
     "intact."},
    {10,
     "_hstrncat() - Warning: <dest> given in argument was NULL: NULL was returned as result of appending."},
    {11,
     "_hstrncat() - Warning: <src> given in argument was NULL: destination string <dest> was returned "
     "intact."},
    {12, "_hstrspn() - Warning: <string1> given in argument was NULL: 0L was returned as result of count."},
    {13, "_hstrspn() - Warning: <string2> given in argument was NULL: 0L was returned as result of count."},
    {14, "_hstrspnex() - Warning: <string> given in argument was NULL: 0L was returned as result of count."},
    {15, "_hstrspnex() - Warning: <setdef> given in argument was NULL: 0L was returned as result of count."},
    {16,
     "_hstrspnex() - Warning: <setdef> given in argument was empty or contained a syntax error: 0L was "
     "returned as result of count."},
    {17,
     "_hstr[i]str() - Warning: <string1> given in argument was NULL: NULL was returned as result of forward "
     "search."},
    {18,
     "_hstr[i]str() - Warning: <string2> given in argument was NULL: NULL was returned as result of forward "
     "search."},
    {19,
     "_hstr[i]str() - Warning: <string1> given in argument has a length bigger than 2147483647L: NULL was "
     "returned as result of forward search."},
    {20,
     "_hstr[i]str() - Warning: <string2> given in argument has a length bigger than 2147483647L: NULL was "
     "returned as result of forward search."},
    {21,
     "_hlfcstr[i]str() - Warning: <string1> given in argument was NULL: NULL was returned as result of "
     "forward search."},
    {22,
     "_hlfcstr[i]str() - Warning: <string2> given in argument was NULL: NULL was returned as result of "
     "forward search."},
    {23,
     "_hstrr[i]str() - Warning: <string1> given in argument was NULL: NULL was returned as result of "
     "backward search."},
    {24,
     "_hstrr[i]str() - Warning: <string2> given in argument was NULL: NULL was returned as result of "
     "backward search."},
    {25,
     "_hstrr[i]str() - Warning: <string1> given in argument has a length bigger than 2147483647L: NULL was "
     "returned as result of backward search."},
    {26,
     "_hstrr[i]str() - Warning: <string2> given in argument has a length bigger than 2147483647L: NULL was "
     "returned as result of backward search."},
    {27,
     "_hstrcmp() - Warning: Both <string1> and <string2> given in argmument were NULL: 0 was returned as "
     "result."},
    {28,
     "_hstrcmp() - Warning: <string1> given in argmument was NULL: value of '-string2[0]' was returned as "
     "result."},
    {29,
     "_hstrcmp() - Warning: <string2> given in argmument was NULL: value of 'string1[0]' was returned as "
     "result."},
    {30,
     "_hstricmp() - Warning: Both <string1> and <string2> given in argmument were NULL: 0 was returned as "
     "result."},
    {31,
     "_hstricmp() - Warning: <string1> given in argmument was NULL: value of '-tolower(string2[0])' was "
     "returned as result."},
    {32,
     "_hstricmp() - Warning: <string2> given in argmument was NULL: value of 'tolower(string1[0])' was "
     "returned as result."},
    {33,
     "_hstrncmp() - Warning: Both <string1> and <string2> given in argmument were NULL: 0 was returned as "
     "result."},
    {34,
     "_hstrncmp() - Warning: <string1> given in argmument was NULL: value of '-string2[0]' or 0 was returned "
     "as result, whether <count> was equal to 0L or not."},
    {35,
     "_hstrncmp() - Warning: <string2> given in argmument was NULL: value of 'string1[0]' or 0 was returned "
     "as result, whether <count> was equal to 0L or not."},
    {36,
     "_hstrnicmp() - Warning: Both <string1> and <string2> given in argmument were NULL: 0 was returned as "
     "result."},
    {37,
     "_hstrnicmp() - Warning: <string1> given in argmument was NULL: value of '-tolower(string2[0])' or 0 "
     "was returned as result, whether <count> was equal to 0L or not."},
    {38,
     "_hstrnicmp() - Warning: <string2> given in argmument was NULL: value of 'tolower(string1[0])' or 0 was "
     "returned as result, whether <count> was equal to 0L or not."},
    {39, "_hstrcpy() - Warning: <dest> given in argument was NULL: NULL was returned as result of copying."},
    {40, "_hstrcpy() - Warning: <src> given in argument was NULL: NULL was returned as result of copying."},
    {41,
     "_hstrncpy() - Warning: <dest> given in argument was NULL: NULL was returned as result of partial "
     "copying."},
    {42,
     "_hstrncpy() - Warning: <src> given in argument was NULL: NULL was returned as result of partial "
     "copying."},
    {43,
     "_hsamestrncpy() - Warning: <dest> given in argument was NULL: NULL was returned as result of partial "
     "copying."},
    {44,
     "_hsamestrncpy() - Warning: <src> given in argument was NULL: NULL was returned as result of partial "
     "copying."},
    {45, "_hmemcpy() - Warning: <dest> given in argument was NULL: NULL was returned as result of copying."},
    {46, "_hmemcpy() - Warning: <src> given in argument was NULL: NULL was returned as result of copying."},
    {47,
     "_hmemset() - Warning: <buffer> given in argument was NULL: NULL was returned as result of "
     "initialization."},
    {48, "_hstrcspn() - Warning: <string1> given in argument was NULL: 0L was returned as result of search."},
    {49, "_hstrcspn() - Warning: <string2> given in argument was NULL: 0L was returned as result of search."},
    {50, "_hstrcspnex() - Warning: <string> given in argument was NULL: 0L was returned as result of count."},
    {51, "_hstrcspnex() - Warning: <setdef> given in argument was NULL: 0L was returned as result of count."},
    {52,
     "_hstrcspnex() - Warning: <setdef> given in argument was empty of contained a syntax error: 0L was "
     "returned as result of count."},
    {53,
     "_hstrpbrk() - Warning: <string1> given in argument was NULL: NULL was returned as result of search."},
    {54,
     "_hstrpbrk() - Warning: <string2> given in argument was NULL: NULL was returned as result of search."},
    {55,
     "_hstrrev() - Warning: <string2> given in argument was NULL: NULL was returned as result of reversing."},
    {56,
     "_hstrshift() - Warning: <string> given in argument was NULL: NULL was returned as result of contents "
     "shifting."},
    {57,
     "_hstrshift() - Warning: <string> given in argument has a length bigger than 2147483647L: NULL was "
     "returned as result of shifting."},
    {58,
     "_hstrltrim() - Warning: <string> given in argument was NULL: NULL was returned as result of heading "
     "blanks removal."},
    {59,
     "_hstrrtrim() - Warning: <string> given in argument was NULL: NULL was returned as result of trailing "
     "blanks removal."},
    {60,
     "_hstrbtrim() - Warning: <string> given in argument was NULL: NULL was returned as result of both "
     "heading & trailing blanks removal."},
    {61,
     "_h[map]str[i]{1/N}replace[1]() - Warning: String(s) <s1> or/and <s2> given in argument were NULL: NULL "
     "was returned as result of strings substitution(s)."},
    {62,
     "_hstr{1/N}by0replace() - Warning: String(s) <s1> given in argument was NULL: NULL was returned as "
     "result of strings substitution(s)."},
    {63,
     "_hlfcstr{1/N}replace[1]() - Warning: String(s) <s1> or/and <s2> given in argument were NULL: NULL was "
     "returned as result of strings substitution(s)."},
    {64,
     "_hstrextract() - Warning: <header> and/or <footer> given in argument was/were NULL: NULL was returned "
     "as result of string extraction."},
    {65,
     "_hstrextract() - Warning: When function is called for the 2nd or next times, <string> has to be NULL: "
     "NULL was returned as result of string extraction."},
    {66,
     "_hstrextract() - Warning: <string> has to be different of NULL when function is called for the 1st "
     "time: NULL was returned as result of string extraction."},
    {67,
     "_hstrextract() - Warning: Error on value of argument <finished> which should be TRUE or FALSE: NULL "
     "was returned as result of string extraction."},
    {68,
     "_hstrishead() - Warning: <string> and <head> given in argument were NULL: TRUE was returned as result "
     "of string-heading comparison."},
    {69,
     "_hstrishead() - Warning: <string> xor <head> given in argument was NULL: FALSE was returned as result "
     "of string-heading comparison."},
    {70,
     "_hstristail() - Warning: <string> and <tail> given in argument were NULL: TRUE was returned as result "
     "of string-ending comparison."},
    {71,
     "_hstristail() - Warning: <string> xor <tail> given in argument was NULL: FALSE was returned as result "
     "of string-ending comparison."},
    {72,
     "_hstrfind() - Warning: <data1> given in argument was NULL: NULL was returned as result of forward "
     "binary search."},
    {73,
     "_hstrfind() - Warning: <data2> given in argument was NULL: NULL was returned as result of forward "
     "binary search."},
    {74,
     "_hstrfind() - Warning: <l1> given in argument is a value less than 0L: NULL was returned as result of "
     "forward binary search."},
    {75,
     "_hstrfind() - Warning: <l2> given in argument is a value less than 0L: NULL was returned as result of "
     "forward binary search."},
    {76,
     "_hstrrfind() - Warning: <data1> given in argument was NULL: NULL was returned as result of backward "
     "binary search."},
    {77,
     "_hstrrfind() - Warning: <data2> given in argument was NULL: NULL was returned as result of backward "
     "binary search."},
    {78,
     "_hstrrfind() - Warning: <l1> given in argument has a length less than 0L : NULL was returned as result "
     "of backward binary search."},
    {79,
     "_hstrrfind() - Warning: <l2> given in argument has a length less than 0L : NULL was returned as result "
     "of backward binary search."},
    {80,
     "_hstrsetlen() - Warning: <strings_set> given in argument was NULL: 0L was returned as lenght of your "
     "strings-set."},
    {81,
     "_hstrstrcnt() - Warning: <string1> given in argument has a length bigger than 2147483647L: -1L was "
     "returned as result of occurrences count."},
    {82,
     "_hstrstrcnt() - Warning: <string2> given in argument has a length bigger than 2147483647L: -1L was "
     "returned as result of occurrences count."},
    {83,
     "_hstrdeltalen() - Warning: String(s) <s1> and/or <s2> given in argument were NULL: BIG_TEXT_ERR was "
     "returned as result of length variation calculation."},
    {84,
     "_hstrdeltalen() - Warning: <s1> given in argument has a length bigger than 2147483647L: BIG_TEXT_ERR "
     "was returned as result of length variation calculation."},
    {85,
     "_hstrdeltalen() - Warning: <s2> given in argument has a length bigger than 2147483647L: BIG_TEXT_ERR "
     "was returned as result of length variation calculation."},
    {86,
     "_hstrdeltalen() - Warning: An overflow on result has occured during calculation of length variation, "
     "sorry. BIG_TEXT_ERR was returned as result."},
    {87,
     "_hstrmultideltalen() - Warning: An error has occured during calculation of length variation, sorry. "
     "BIG_TEXT_ERR was returned as result."},
    {88,
     "_hstrmultideltalen() - Warning: An overflow on result has occured during calculation of length "
     "variation, sorry. BIG_TEXT_ERR was returned as result."},
    {89,
     "_hstrquoted() - Warning: <string> given in argument was NULL: an empty quoted string was returned as "
     "result of quoting."},
    {90,
     "_hstrquoted() - Warning: <string> given in argument was too long (exceeded size of internal buffer): "
     "quoted string returned as result was a truncated form of your argument."},
    {91,
     "_hstrencapsulated() - Warning: <string> given in argument was NULL: an empty encapsulated string was "
     "returned as result of encapsulation."},
    {92,
     "_hstrencapsulated() - Warning: <string> given in argument was too long (exceeded size of internal "
     "buffer): encapsulated string returned as result was a truncated form of your argument."},
    {93,
     "_hstrunquoted() - Warning: <string> given in argument was NULL: a NULL string was returned as result "
     "of unquoting."},
    {94,
     "_hstrunquoted() - Warning: <string> given in argument was too long (exceeded size of internal buffer): "
     "unquoted string returned as result was a truncated form of your argument."},
    {95,
     "_hstrunquoted() - Warning: <string> given in argument was not encapsulated by quotes specified by <q>: "
     "function has returned its argument <string> untouched."},
    {101,
     "_hstrpluralize() - Warning: <noun> given in argument is NULL or empty: the same string has been "
     "returned as result."},
    {102,
     "_hstrconjugate() - Warning: <verb> given in argument is NULL or empty: the same string has been "
     "returned as result."},
    {103,
     "_hstrconjugate() - Warning: <tense> given in argument is unknown: NULL was returned as result of "
     "conjugaison."},
    {104,
     "_hstrlower() - Warning: <string> given in argument is NULL: NULL has been returned as result of "
     "turning to lower-case."},
    {105,
     "_hstrupper() - Warning: <string> given in argument is NULL: NULL has been returned as result of "
     "turning to upper-case."},
    {108,
     "_hstrcreplicate() - Warning: <count> was less than 0 or more than 255: an empty string has been "
     "returned as result."},
    {109,
     "_hstrreplicate() - Warning: <count> was less than 0 or more than 255/length(<s>): an empty string has "
     "been returned as result."},
    {110,
     "_hstrpurge() - Warning: A problem has occured while cleaning internal buffers: some RAM may be wasted, "
     "sorry."},
    {111,
     "_hstrpurge() - Warning: Not enough memory for internal buffers: NULL has been returned as result, "
     "sorry."},
    {112, "_hchrspnex() - Warning: <string> given in argument was NULL: FALSE was returned as result."},
    {113,
     "_hchrspnex() - Warning: <setdef> given in argument was an empty string: FALSE was returned as result."},
    {114,
     "_hchrspnex() - Warning: <setdef> given in argument contained a syntax error: FALSE was returned as "
     "result."},
    {115,
     "_hstrneq() - Warning: Both <string1> and <string2> given in argument are NULL: NULL was returned as "
     "position of 1st mismatching character."},
    {116,
     "_hstrneq() - Warning: <string2> given in argument are NULL: NULL was returned as position of 1st "
     "mismatching character."},
    {117,
     "_hstrneq() - Warning: <string1> given in argument are NULL: <string1> was returned as position of 1st "
     "mismatching character."},
    {118, "_hstrswap() - Warning: <dest> given in argument was NULL: no swapping was performed."},
    {119, "_hstrswap() - Warning: <src> given in argument was NULL: no swapping was performed."},
    {120, "_hstrswap() - Error: Could not allocate memory required for swap: strings could not be swapped !"},
    {121,
     "_hstrswap() - Warning: A problem occured while attempting to free memory allocated for swapping !"},
    {122,
     "_hmapdefine() - Warning: A NULL map was given in argument: function returned a map leaving characters "
     "untranslated."},
    {123, "_hmapdefine() - Error: Not enough RAM to allocate a new map, sorry."},
    {124,
     "_hmapdefine() - Error: Character <s2> not found in a construction of kind 's1-s2=t1-t2' (EOS reached)"},
    {125, "_hmapdefine() - Error: Symbol '=' not found in a construction of kind 's1-s2=t1-t2'."},
    {126,
     "_hmapdefine() - Error: Character <t1> not found in a construction of kind 's1-s2=t1-t2' (EOS reached)"},
    {127, "_hmapdefine() - Error: 2nd symbol '-' not found in a construction of kind 's1-s2=t1-t2'."},
    {128,
     "_hmapdefine() - Error: Character <t2> not found in a construction of kind 's1-s2=t1-t2' (EOS reached)"},
    {129,
     "_hmapdefine() - Error: Condition s1 <= s2 is not satisfied in a construction of kind 's1-s2=t1-t2'."},
    {130,
     "_hmapdefine() - Error: Condition t1 <= t2 is not satisfied in a construction of kind 's1-s2=t1-t2'."},
    {131,
     "_hmapdefine() - Error: Intervals [s1..s2] and [t1..t2] have different lenghtes in a construction of "
     "kind 's1-s2=t1-t2'."},
    {132,
     "_hmapdefine() - Error: Expected symbol '-' or '=' not found after a character not followed by a "
     "blank."},
    {133,
     "_hmapdefine() - Error: Character <t1> (or <t2>, etc...) not found in a construction of kind "
     "'s1=t1[=t2=...]' (EOS reached)"},
    {134,
     "_hmapdefine() - Error: A construction of kind 's1=t1[=t2=...]' should be ended by a blank or EOS."},
    {135, "_hmapdefine() - Error: A construction of kind 's1-s2=t1-t2' should be ended by a blank or EOS."},
    {137,
     "_hmapstrapply() - Warning: An invalid map was given in argument to function: it <string> was returned "
     "unchanged."},
    {138,
     "_hmapstrcmp() - Warning: An invalid map was given in argument to function: <string1> and <string2> "
     "were compared unchanged."},
    {139,
     "_hmapstrncmp() - Warning: An invalid map was given in argument to function: <string1> and <string2> "
     "were compared unchanged."},
    {140,
     "_hmapstrstr() - Warning: An invalid map was given in argument to function: <string2> was searched in "
     "<string1> without caring about mapping."},
    {141,
     "_hmapstrchr() - Warning: An invalid map was given in argument to function: <c> was searched in "
     "<string> without caring about mapping."},
    {142,
     "_hmapstrrstr() - Warning: An invalid map was given in argument to function: <string2> was searched in "
     "<string1> without caring about mapping."},
    {143,
     "_hmapstrrchr() - Warning: An invalid map was given in argument to function: <c> was searched in "
     "<string> without caring about mapping."},
    {144,
     "_hmapfree() - Warning: An invalid map was given in argument to function: no map were cleared from "
     "memory."},
    {145,
     "_hmapstricmp() - Warning: An invalid map was given in argument to function: <string1> and <string2> "
     "were compared unchanged."},
    {146,
     "_hmapstrnicmp() - Warning: An invalid map was given in argument to function: <string1> and <string2> "
     "were compared unchanged."},
    {147,
     "_hmapstrcpy() - Warning: An invalid map was given in argument to function: <dest> received a copy of "
     "<src> using function _hstrcpy(...)."},
    {148,
     "_hmapnstrcpy() - Warning: An invalid map was given in argument to function: <dest> received a copy of "
     "<src> using function _hstrncpy(...)."},
    {149,
     "_hmapstrdeltalen() - Warning: An invalid map was given in argument to function: _hstrdeltalen(...) was "
     "called instead."},
    {150,
     "_hmapstrmultideltalen() - Warning: An invalid map was given in argument to function: "
     "_hstrmultideltalen(...) was called instead."},
    {151,
     "_hmapstrstrcnt() - Warning: An invalid map was given in argument to function: _hstrstrcnt(...) was "
     "called instead."},
    {152,
     "_hmapstrccnt() - Warning: An invalid map was given in argument to function: _hstrccnt(...) was called "
     "instead."},
    {153,
     "_hmapstristr() - Warning: An invalid map was given in argument to function: _hstristr(...) was called "
     "instead."},
    {154,
     "_hmapstrichr() - Warning: An invalid map was given in argument to function: <c> was searched in "
     "<string> without caring about mapping."},
    {155,
     "_hmapstr1replace() - Warning: An invalid map was given in argument to function: _hstr1replace(...) was "
     "called instead."},
    {156,
     "_hmapfree() - Warning: An error occured while releasing memory allocated in _hmapdefine(...), sorry."},
    {157,
     "_hmapstrcmp() - Warning: Both <string1> and <string2> given in argmument were NULL: 0 was returned as "
     "result."},
    {158,
     "_hmapstrcmp() - Warning: <string1> given in argmument was NULL: value of '-string2[0]' was returned as "
     "result."},
    {159,
     "_hmapstrcmp() - Warning: <string2> given in argmument was NULL: value of 'string1[0]' was returned as "
     "result."},
    {160,
     "_hmapstrncmp() - Warning: Both <string1> and <string2> given in argmument were NULL: 0 was returned as "
     "result."},
    {161,
     "_hmapstrncmp() - Warning: <string1> given in argmument was NULL: value of '-string2[0]' or 0 was "
     "returned as result, whether <count> was equal to 0L or not."},
    {162,
     "_hmapstrncmp() - Warning: <string2> given in argmument was NULL: value of 'string1[0]' or 0 was "
     "returned as result, whether <count> was equal to 0L or not."},
    {163,
     "_hmapstr[i]str() - Warning: <string1> given in argument was NULL: NULL was returned as result of "
     "forward search."},
    {164,
     "_hmapstr[i]str() - Warning: <string2> given in argument was NULL: NULL was returned as result of "
     "forward search."},
    {165,
     "_hmapstr[i]str() - Warning: <string1> given in argument has a length bigger than 2147483647L: NULL was "
     "returned as result of forward search."},
    {166,
     "_hmapstr[i]str() - Warning: <string2> given in argument has a length bigger than 2147483647L: NULL was "
     "returned as result of forward search."},
    {167, "_hmapstrchr() - Warning: <string> given in argument was NULL: NULL was returned as occurrence."},
    {168,
     "_hmapstrrstr() - Warning: <string1> given in argument was NULL: NULL was returned as result of "
     "backward search."},
    {169,
     "_hmapstrrstr() - Warning: <string2> given in argument was NULL: NULL was returned as result of "
     "backward search."},
    {170,
     "_hmapstrrstr() - Warning: <string1> given in argument has a length bigger than 2147483647L: NULL was "
     "returned as result of backward search."},
    {171,
     "_hmapstrrstr() - Warning: <string2> given in argument has a length bigger than 2147483647L: NULL was "
     "returned as result of backward search."},
    {172, "_hmapstrrchr() - Warning: <string> given in argument was NULL: NULL was returned as occurrence."},
    {173,
     "_hstrclean() - Warning: <s1> given in argument was NULL or empty: <string> given in argument was "
     "returned intact."},
    {174,
     "_hstrclean() - Warning: <s2> given in argument was NULL or empty: <string> given in argument was "
     "returned intact."},
    {175,
     "_hmapstricmp() - Warning: Both <string1> and <string2> given in argmument were NULL: 0 was returned as "
     "result."},
    {176,
     "_hmapstricmp() - Warning: <string1> given in argmument was NULL: value of '-tolower(string2[0])' was "
     "returned as result."},
    {177,
     "_hmapstricmp() - Warning: <string2> given in argmument was NULL: value of 'tolower(string1[0])' was "
     "returned as result."},
    {178,
     "_hmapstrnicmp() - Warning: Both <string1> and <string2> given in argmument were NULL: 0 was returned "
     "as result."},
    {179,
     "_hmapstrnicmp() - Warning: <string1> given in argmument was NULL: value of '-tolower(string2[0])' or 0 "
     "was returned as result, whether <count> was equal to 0L or not."},
    {180,
     "_hmapstrnicmp() - Warning: <string2> given in argmument was NULL: value of 'tolower(string1[0])' or 0 "
     "was returned as result, whether <count> was equal to 0L or not."},
    {181,
     "_hmapstrcpy() - Warning: <dest> given in argument was NULL: NULL was returned as result of copying & "
     "mapping."},
    {182,
     "_hmapstrcpy() - Warning: <src> given in argument was NULL: NULL was returned as result of copying & "
     "mapping."},
    {183,
     "_hmapstrncpy() - Warning: <dest> given in argument was NULL: NULL was returned as result of partial "
     "copying & mapping."},
    {184,
     "_hmapstrncpy() - Warning: <src> given in argument was NULL: NULL was returned as result of partial "
     "copying & mapping."},
    {185,
     "_hmapstrmultideltalen() - Warning: An error has occured during calculation of length variation, sorry. "
     "BIG_TEXT_ERR was returned as result."},
    {186,
     "_hmapstrmultideltalen() - Warning: An overflow on result has occured during calculation of length "
     "variation, sorry. BIG_TEXT_ERR was returned as result."},
    {187,
     "_hmapstrdeltalen() - Warning: String(s) <s1> and/or <s2> given in argument were NULL: BIG_TEXT_ERR was "
     "returned as result of length variation calculation."},
    {188,
     "_hmapstrdeltalen() - Warning: <s1> given in argument has a length bigger than 2147483647L: "
     "BIG_TEXT_ERR was returned as result of length variation calculation."},
    {189,
     "_hmapstrdeltalen() - Warning: <s2> given in argument has a length bigger than 2147483647L: "
     "BIG_TEXT_ERR was returned as result of length variation calculation."},
    {190,
     "_hmapstrdeltalen() - Warning: An overflow on result has occured during calculation of length "
     "variation, sorry. BIG_TEXT_ERR was returned as result."},
    {191,
     "_hmapstrstrcnt() - Warning: <string1> given in argument has a length bigger than 2147483647L: -1L was "
     "returned as result of occurrences count."},
    {192,
     "_hmapstrstrcnt() - Warning: <string2> given in argument has a length bigger than 2147483647L: -1L was "
     "returned as result of occurrences count."},
    {193, "_hmapstrichr() - Warning: <string> given in argument was NULL: NULL was returned as occurrence."},
};

// Taken from the array itself, so an added entry is counted without further changes. The table has
// no closing entry, so code that walks it needs this count to know where to stop. The division has
// to stay in this file, where the size of the array is known from its initialiser.
const size_t kMessageCount = sizeof(kMessages) / sizeof(kMessages[0]);

}  // namespace bigtext
