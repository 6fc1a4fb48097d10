// The keyword searches of the colour runs.
#include "color_keywords.h"

#include <array>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string_view>
#include <unordered_map>

#include "color_scan.h"

namespace codepad::keywords {
namespace {

constexpr char kBlank = '\n';

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Looks at the single characters next to the match; an edge of the text counts as a boundary. For
// at 4 and length 3 these are text[3] and text[7].
bool CountsAt(const std::string& text, int at, int length, bool sql) {
  const int n = static_cast<int>(text.size());
  const auto before = at > 0 ? static_cast<unsigned char>(text[at - 1]) : 0;
  const auto after = at + length < n ? static_cast<unsigned char>(text[at + length]) : 0;
  if (sql)
    return !(at > 0 && scan::IsSqlWordChar(before)) && !(at + length < n && scan::IsSqlWordChar(after));
  return !(at > 0 && scan::IsCWordCharBefore(before)) && !(at + length < n && scan::IsCWordChar(after));
}

// Overwrites in place, so the columns of later finds stay right and a later list cannot claim the
// same word.
void Blank(std::string& text, int at, int length) {
  std::memset(&text[at], kBlank, static_cast<size_t>(length));
}

// Word to first list: the index of one choice of six lists.
class Index {
 public:
  // Each list ends with an empty string, not a null pointer. The map holds views into the list
  // texts, so these must outlive the index.
  explicit Index(Lists lists) {
    for (int list = 0; list < 6; ++list)
      for (const char* const* word = lists[list]; **word; ++word) {
        std::string_view w(*word);
        words_.emplace(w, list);  // an earlier list keeps the word
        if (static_cast<int>(w.size()) > longest_) longest_ = static_cast<int>(w.size());
      }
  }
  int ListOf(std::string_view word) const {
    if (static_cast<int>(word.size()) > longest_) return -1;
    auto it = words_.find(word);
    return it == words_.end() ? -1 : it->second;
  }

 private:
  std::unordered_map<std::string_view, int> words_;
  int longest_ = 0;
};

// Indexes are cached by the addresses of the six lists, not their contents, so a list must not
// change once used. Entries are never removed, which keeps the returned reference valid after the
// lock is released.
const Index& IndexOf(Lists lists) {
  static std::mutex mutex;
  static std::map<std::array<const void*, 6>, std::unique_ptr<Index>> indexes;
  std::array<const void*, 6> key{lists[0], lists[1], lists[2], lists[3], lists[4], lists[5]};
  std::lock_guard<std::mutex> lock(mutex);
  auto& index = indexes[key];
  if (!index) index = std::make_unique<Index>(lists);
  return *index;
}

}  // namespace

// Earlier lists win, as their finds are blanked first. In SQL mode the lowered copy is rebuilt
// from the text for each list, so a find is blanked in both: in the copy for this list's other
// words, in the text for later lists.
void SearchWordByWord(std::string& text, bool sql, Lists lists, Sink& sink) {
  std::string lowered;
  for (int list = 0; list < 6; ++list) {
    if (sql) {
      lowered = text;
      for (char& c : lowered) c = Lower(c);
    }
    std::string& searched = sql ? lowered : text;
    for (const char* const* word = lists[list]; **word; ++word) {
      const int length = static_cast<int>(std::strlen(*word));
      for (size_t at = searched.find(*word); at != std::string::npos; at = searched.find(*word, at)) {
        const int column = static_cast<int>(at);
        if (!CountsAt(searched, column, length, sql)) {
          // A rejected match moves on by one character only: in "print int" the match at 2 fails
          // and the search from 3 finds the one at 6.
          ++at;
          continue;
        }
        sink.Found(column, length, list);
        Blank(searched, column, length);
        if (sql) Blank(text, column, length);
        at += static_cast<size_t>(length);
      }
    }
  }
}

// One pass over whole words, so finds reach the sink in ascending columns rather than in list
// order.
void SearchSqlByToken(std::string& text, Lists lists, Sink& sink) {
  const Index& index = IndexOf(lists);
  const int n = static_cast<int>(text.size());
  char word[64];
  for (int i = 0; i < n;) {
    if (!scan::IsSqlWordChar(static_cast<unsigned char>(text[i]))) {
      ++i;
      continue;
    }
    int end = i;
    while (end < n && scan::IsSqlWordChar(static_cast<unsigned char>(text[end]))) ++end;
    const int length = end - i;
    // Words of 64 characters or more are passed over without a lookup, so a list entry that long
    // would not be found here.
    if (length < static_cast<int>(sizeof word)) {
      for (int k = 0; k < length; ++k) word[k] = Lower(text[i + k]);
      const int list = index.ListOf(std::string_view(word, static_cast<size_t>(length)));
      if (list >= 0) {
        sink.Found(i, length, list);
        Blank(text, i, length);
      }
    }
    i = end;
  }
}

}  // namespace codepad::keywords
