// Word completion: the partial word before the caret is replaced by the
// keywords of the active lists that begin with it, one per completion key,
// in byte order, cycling.
#include <codepad/text_zone_color.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Longer partial words are not completed at all.
constexpr int kLongestWord = 40;

// These three know ASCII letters only and leave other characters unchanged, independent of the
// locale.
bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }
char Lower(char c) { return IsUpper(c) ? static_cast<char>(c - 'A' + 'a') : c; }
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

void CTextZoneColor::SetWordCompletion(int on) {
  m_WordCompletion = (m_Style & codepad::kStyleSoftWrap) ? 0 : on;
}

int CTextZoneColor::GetWordCompletion() { return m_WordCompletion; }

// An empty candidate list has no valid position, so the position is cleared along with it.
void CTextZoneColor::ResetWordCompletion() {
  m_CaseMode = 0;
  m_LastCompletion = nullptr;
  m_Candidates.RemoveAll();
  m_CompletionActive = 0;
  m_CandidatePosition = nullptr;
}

// Returns true when the caret stands at the end of a usable word, even if no keyword matches;
// m_CompletionActive tells whether there are candidates.
bool CTextZoneColor::BuildCandidates() {
  CStringEx* line = m_SelStartLine < m_LineCount ? GetLine(m_SelStartLine) : nullptr;
  if (!line) return false;
  const CString& text = line->m_Text;
  const int c = m_SelStartChar, length = text.GetLength(), body = length - line->IsEnded();
  if (c <= 0 || c > length || !codepad::IsWordChar(text[c - 1])) return false;
  // Inside a word nothing is completed: the caret must be followed by a blank or the line's end.
  if (c < body && !codepad::IsBlank(text[c])) return false;
  int s = c;
  while (s > 0 && codepad::IsWordChar(text[s - 1])) --s;
  if (c - s > kLongestWord) return false;
  m_WordStart = s;
  m_WordLength = c - s;
  const std::string typed(static_cast<const char*>(text) + s, static_cast<size_t>(c - s));
  std::string lowered = typed;
  for (char& ch : lowered) ch = Lower(ch);
  // The typed capitals choose the case of the insertion: "sel" gives 0 (lower), "S" and "SEL" give
  // 1 (upper), "Sel" gives 2 (first letter only).
  if (!IsUpper(typed[0]))
    m_CaseMode = 0;
  else
    m_CaseMode = typed.size() == 1 || IsUpper(typed[1]) ? 1 : 2;

  const char* const* lists[6];
  codepad::PickKeywordLists(m_SqlMode, m_Dialect, lists);
  std::vector<const char*> found;
  for (int list = 0; list < 6; ++list) {
    const bool asTyped = !m_SqlMode || list == 1;
    const std::string& prefix = asTyped ? typed : lowered;
    for (const char* const* word = lists[list]; **word; ++word) {
      // A keyword equal to the typed word is left out, since it would add nothing.
      if (std::strncmp(*word, prefix.c_str(), prefix.size()) != 0 || std::strlen(*word) <= prefix.size())
        continue;
      found.push_back(*word);
      if (asTyped) m_CaseMode = 0;
    }
  }
  // Byte order; a word of two lists stands twice.
  std::stable_sort(found.begin(), found.end(),
                   [](const char* a, const char* b) { return std::strcmp(a, b) < 0; });
  m_Candidates.RemoveAll();
  for (const char* word : found) m_Candidates.AddTail(word);
  // A null position makes the next insertion start at the head of the list.
  m_CandidatePosition = nullptr;
  m_CompletionActive = m_Candidates.IsEmpty() ? 0 : 1;
  return true;
}

// The first key press collects the candidates and inserts the first one; each further press takes
// the last insertion back and puts the next candidate in its place.
void CTextZoneColor::CompleteWord() {
  bool justBuilt = false;
  if (!m_CompletionActive && !TestSelection()) justBuilt = BuildCandidates();
  // Cycling is valid only while the last completion is still the newest undo entry. After another
  // edit, Undo would take back the wrong change.
  if (m_CompletionActive && !justBuilt &&
      (m_UndoList.IsEmpty() || m_UndoList.GetTail() != static_cast<void*>(m_LastCompletion)))
    ResetWordCompletion();
  if (!m_CompletionActive) return;

  if (!m_CandidatePosition) m_CandidatePosition = m_Candidates.GetHeadPosition();
  // GetNext leaves a null position after the tail, which the line above turns into the head again
  // on the next press.
  std::string candidate(m_Candidates.GetNext(m_CandidatePosition));
  for (char& ch : candidate) ch = m_CaseMode == 1 ? Upper(ch) : Lower(ch);
  if (m_CaseMode == 2) candidate[0] = Upper(candidate[0]);
  candidate += ' ';

  // Brings back the partial word, so that m_WordStart and m_WordLength fit the text again. Right
  // after building there is no insertion to take back.
  if (!justBuilt) Undo();
  m_SelectionMode = 1;
  const int line = m_SelStartLine;
  SetSelection(line, line, m_WordStart, m_WordStart + m_WordLength, 0, 1);
  // The replacement is registered as one unit, because the next press takes it back with a single
  // Undo.
  StartRegister(codepad::kUndoCompletion);
  InsertText(candidate.c_str(), 0, 1, 1);
  EndRegister();
  m_LastCompletion = m_UndoList.IsEmpty() ? nullptr : static_cast<CUndoOperation*>(m_UndoList.GetTail());
}
