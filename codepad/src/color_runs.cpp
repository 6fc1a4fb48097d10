// The colour runs of one line: strings and comments, keywords of the six
// lists and @ variables, found on a working copy of the text in which each
// part already coloured is overwritten with line feeds.
#include <codepad/text_zone_color.h>

#include <atomic>
#include <cstring>
#include <string>

#include "color_keywords.h"
#include "color_scan.h"

using codepad::scan::Grammar;
using codepad::scan::Opener;

namespace {

// A line feed is neither a quote, a slash, a dash nor a word character, so a blanked part matches
// nothing and still counts as a word boundary for its neighbours.
constexpr char kBlank = '\n';
std::atomic<bool> wordByWord{false};

void Blank(std::string& text, int from, int to) {
  if (to > from) std::memset(&text[from], kBlank, static_cast<size_t>(to - from));
}

}  // namespace

// Matters in SQL mode only, since other text is searched word by word anyway.
void codepad::UseWordByWordKeywordSearchForTesting(bool on) { wordByWord.store(on); }

// Keeps m_Runs sorted by m_Start with at most one run per column. The binary search ends on the
// first run at or after `column`; if one starts exactly there, it is recoloured or, without
// `replace`, left as it is.
void CTextZoneColor::AddRun(int column, COLORREF color, bool replace) {
  int low = 0, high = m_Runs.GetSize();
  while (low < high) {
    const int mid = (low + high) / 2;
    if (static_cast<CColorDef*>(m_Runs[mid])->m_Start < column)
      low = mid + 1;
    else
      high = mid;
  }
  if (low < m_Runs.GetSize()) {
    auto* at = static_cast<CColorDef*>(m_Runs[low]);
    if (at->m_Start == column) {
      if (replace) at->m_Color = color;
      return;
    }
  }
  CColorDef* run;
  // Runs released by an earlier line are used again before a new one is allocated.
  if (m_RunPool.GetSize() > 0) {
    run = static_cast<CColorDef*>(m_RunPool[m_RunPool.GetUpperBound()]);
    m_RunPool.SetSize(m_RunPool.GetSize() - 1);
  } else {
    run = new CColorDef;
  }
  run->m_Start = column;
  run->m_Color = color;
  m_Runs.InsertAt(low, run);
}

// The run objects move to the pool instead of being deleted, so m_Runs must not keep its pointers
// and is emptied at once.
void CTextZoneColor::ReleaseRuns() {
  for (int i = 0; i < m_Runs.GetSize(); ++i) m_RunPool.Add(m_Runs[i]);
  m_Runs.SetSize(0);
}

void CTextZoneColor::DefineColors(int line, CStringEx* source) {
  const char* const* lists[6];
  codepad::PickKeywordLists(m_SqlMode, m_Dialect, lists);
  // Comes before the early return, so that a line without colouring ends up with no runs rather
  // than those of the line before.
  ReleaseRuns();
  if (!m_ColorEnabled || !source) return;
  const Grammar grammar{m_SlashComments != 0, m_DashComments != 0, m_Escapes != 0, m_NestedComments != 0,
                        m_SqlMode != 0};
  std::string text(source->m_Text, static_cast<size_t>(source->m_Text.GetLength() - source->IsEnded()));
  const int n = static_cast<int>(text.size());
  // Stays valid during the whole method because the text is overwritten in place and never changes
  // its length.
  const char* t = text.data();

  // Colours the string or comment open at `from` in `state`, up to its closing delimiter (and the run
  // after it) or to the line's end; the column where the scan goes on.
  auto cover = [&](int open, int state, int from) {
    // States from kStateComment upwards carry the nesting depth: kStateComment is depth 1,
    // kStateComment + 1 is depth 2.
    const bool comment = state >= static_cast<int>(codepad::kStateComment);
    AddRun(open, comment ? m_CommentColor : m_StringColor, true);
    int end;
    if (comment) {
      int depth = state - static_cast<int>(codepad::kStateComment) + 1;
      end = codepad::scan::FindCommentEnd(t, n, from, &depth, grammar.nested);
    } else {
      const char quote = state == static_cast<int>(codepad::kStateSingleQuoted) ? '\'' : '"';
      end = codepad::scan::FindClosingQuote(t, n, from, quote, grammar.escapes);
      // The quote's own index is returned, while a comment's end already lies past its delimiter;
      // both now mean the first column after the part.
      if (end >= 0) ++end;
    }
    if (end < 0)
      end = n;
    else
      AddRun(codepad::scan::SkipBlanks(t, n, end), m_TextColor, false);
    Blank(text, open, end);
    return end;
  };

  int at = 0;
  // A string or comment left open by the lines above has no opening delimiter here, so its run and
  // its search both begin at column 0.
  const int start = StartWithWhat(line);
  if (start != static_cast<int>(codepad::kStateNormal)) at = cover(0, start, 0);
  for (;;) {
    Opener kind;
    const int open = codepad::scan::FindOpener(t, n, at, grammar, &kind);
    if (kind == Opener::None) break;
    if (kind == Opener::LineComment) {
      AddRun(open, m_CommentColor, true);
      Blank(text, open, n);
      break;
    }
    if (kind == Opener::Comment)
      at = cover(open, static_cast<int>(codepad::kStateComment), open + 2);
    else
      at = cover(open,
                 static_cast<int>(kind == Opener::SingleQuote ? codepad::kStateSingleQuoted
                                                              : codepad::kStateDoubleQuoted),
                 open + 1);
  }

  // A keyword's run, and the text run after the keyword and its blanks.
  struct KeywordRuns : codepad::keywords::Sink {
    KeywordRuns(CTextZoneColor& zone, const std::string& text) : zone(zone), text(text) {}
    void Found(int column, int length, int list) override {
      // In "SELECT a" the keyword's run starts at 0 and the text run at 7. The text run never
      // replaces an existing one, so a comment or keyword that follows directly keeps its colour.
      zone.AddRun(column, zone.m_KeyWordColors[list], true);
      const int next = codepad::scan::SkipBlanks(text.data(), static_cast<int>(text.size()), column + length);
      zone.AddRun(next, zone.m_TextColor, false);
    }
    CTextZoneColor& zone;
    const std::string& text;
  } keywordRuns(*this, text);
  // Both searches give the same result, so the flag orders no other data and a relaxed load is
  // enough.
  if (m_SqlMode && !wordByWord.load(std::memory_order_relaxed))
    codepad::keywords::SearchSqlByToken(text, lists, keywordRuns);
  else
    codepad::keywords::SearchWordByWord(text, m_SqlMode != 0, lists, keywordRuns);

  // Runs last, on the blanked text, so an @ inside a string, a comment or a counted keyword is not
  // seen.
  if (m_SqlMode && m_Dialect > 0) {
    for (int i = 0; i < n; ++i) {
      if (t[i] != '@') continue;
      // In "a@b" the @ belongs to a longer name and gets no run, but the name is still skipped as
      // a whole.
      const bool afterName = i > 0 && codepad::scan::IsNameChar(static_cast<unsigned char>(t[i - 1]));
      int end = i + 1;
      while (end < n && codepad::scan::IsNameChar(static_cast<unsigned char>(t[end]))) ++end;
      if (!afterName) {
        // In "x = @a + 1" the variable's run starts at 4 and the text run at 7.
        AddRun(i, m_VariableColor, true);
        AddRun(codepad::scan::SkipBlanks(t, n, end), m_TextColor, false);
      }
      // The loop's increment then lands on `end`.
      i = end - 1;
    }
  }
  // Text ahead of the first run needs a run of its own; a line with nothing coloured keeps an
  // empty list.
  if (m_Runs.GetSize() > 0 && static_cast<CColorDef*>(m_Runs[0])->m_Start != 0) AddRun(0, m_TextColor, true);
}
