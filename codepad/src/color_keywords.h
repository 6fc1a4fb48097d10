// Finding the keywords of six lists in a line's working copy. A counted
// occurrence is overwritten with line feeds, so that no later word of the
// same or a later list is found inside it.
#pragma once

#include <string>

namespace codepad::keywords {

// Called for each counted occurrence with its column, its length and its list (0 to 5).
struct Sink {
  virtual void Found(int column, int length, int list) = 0;

 protected:
  ~Sink() = default;
};

using Lists = const char* const* const*;  // six lists

// Tries every word of list 1 to 6 in list order at each of its occurrences from left to right: in SQL
// mode on the lower-cased text with the SQL word boundaries, else case-sensitively with the C ones.
void SearchWordByWord(std::string& text, bool sql, Lists lists, Sink& sink);

// The same result in SQL mode from one pass over the text's words, each looked up in an index of the
// lists.
void SearchSqlByToken(std::string& text, Lists lists, Sink& sink);

}  // namespace codepad::keywords
