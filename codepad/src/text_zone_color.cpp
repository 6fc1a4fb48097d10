// Construction of the colouring zone, its modes and the line-start states
// kept in the line objects.
#include <codepad/text_zone_color.h>

#include <algorithm>

#include "color_scan.h"

using codepad::scan::Grammar;
using codepad::scan::Opener;

// Works out in which lexical state each line begins, so that a line can be coloured without
// reading the text from the top. StartWithWhat answers from the states kept in the line objects
// and, where they run out, carries ScanEndState forward line by line. m_ValidStates counts the
// leading lines whose states may be used; ResetLastLines lowers it and has to be called when a
// line or the grammar changes. A state is normal, inside one of two kinds of string, or inside a
// comment, with the nesting depth added to kStateComment.
CTextZoneColor::CTextZoneColor()
    : m_ColorEnabled(1),
      m_SlashComments(1),
      m_DashComments(0),
      m_Escapes(1),
      m_NestedComments(0),
      m_SqlMode(0),
      m_Dialect(0),
      m_CommentColor(0),
      m_KeyWordColors{},
      m_StringColor(0),
      m_VariableColor(0),
      m_ValidStates(0),
      m_WordCompletion(0),
      m_CompletionActive(0),
      m_CandidatePosition(nullptr),
      m_Candidates(10),
      m_WordStart(0),
      m_WordLength(0),
      m_CaseMode(0),
      m_LastCompletion(nullptr) {
  ReadColorValues();
  m_RunPool.SetSize(0, 32);
  m_Runs.SetSize(0, 32);
  SetWordCompletion(0);
}

CTextZoneColor::~CTextZoneColor() {
  ReleaseRuns();
  // The cast is needed because the pool's elements are untyped, and delete must know the real
  // type.
  for (int i = 0; i < m_RunPool.GetSize(); ++i) delete static_cast<CColorDef*>(m_RunPool[i]);
  m_RunPool.RemoveAll();
  ResetWordCompletion();
}

// ColorLine casts lines to CStringExColor without a check, so the lines of this zone must be made
// here.
CStringEx* CTextZoneColor::CreateLine() { return new CStringExColor; }

void CTextZoneColor::EnableSyntaxColor(int enabled, int slashComments, int dashComments, int escapes,
                                       int sqlMode, int nested, int dialect) {
  m_ColorEnabled = enabled;
  m_SlashComments = slashComments;
  m_DashComments = dashComments;
  m_Escapes = escapes;
  m_SqlMode = sqlMode;
  m_NestedComments = nested;
  m_Dialect = dialect;
  // Each stored state depends on the switches just changed, so all of them are given up and
  // computed again on demand.
  ResetLastLines(0);
}

int CTextZoneColor::IsSyntaxColorEnabled() { return m_ColorEnabled; }

void CTextZoneColor::ResetLastLines(int line) {
  // Lines from the first changed one on may hold states of an older text: the count only goes down.
  m_ValidStates = std::min(m_ValidStates, std::max(line, 0));
}

CStringExColor* CTextZoneColor::ColorLine(int line) {
  return line >= 0 && line < m_LineCount ? static_cast<CStringExColor*>(GetLine(line)) : nullptr;
}

int CTextZoneColor::ScanEndState(CStringEx* line, int state) {
  const Grammar grammar{m_SlashComments != 0, m_DashComments != 0, m_Escapes != 0, m_NestedComments != 0,
                        m_SqlMode != 0};
  const char* text = line->m_Text;
  // The line-end character is left out of the scan.
  const int n = line->m_Text.GetLength() - line->IsEnded();
  int at = 0;
  for (;;) {
    if (state == codepad::kStateSingleQuoted || state == codepad::kStateDoubleQuoted) {
      const char quote = state == codepad::kStateSingleQuoted ? '\'' : '"';
      const int close = codepad::scan::FindClosingQuote(text, n, at, quote, grammar.escapes);
      if (close < 0) break;
      state = codepad::kStateNormal;
      at = close + 1;
    } else if (state >= static_cast<int>(codepad::kStateComment)) {
      // kStateComment itself means depth 1, so kStateComment + 2 means depth 3. The assignment
      // below turns depth back into a state the same way.
      int depth = state - static_cast<int>(codepad::kStateComment) + 1;
      const int end = codepad::scan::FindCommentEnd(text, n, at, &depth, grammar.nested);
      if (end < 0) {
        state = static_cast<int>(codepad::kStateComment) + depth - 1;
        break;
      }
      state = codepad::kStateNormal;
      at = end;
    } else {
      Opener kind;
      const int open = codepad::scan::FindOpener(text, n, at, grammar, &kind);
      // A line comment ends with its line, so the next line starts normal.
      if (kind == Opener::None || kind == Opener::LineComment) break;
      if (kind == Opener::Comment) {
        state = codepad::kStateComment;
        at = open + 2;
      } else {
        state = kind == Opener::SingleQuote ? codepad::kStateSingleQuoted : codepad::kStateDoubleQuoted;
        at = open + 1;
      }
    }
  }
  if (!grammar.sql && (state == codepad::kStateSingleQuoted || state == codepad::kStateDoubleQuoted)) {
    // In C a string goes on to the next line only over one unpaired trailing backslash.
    const int visible = line->GetVisibleLength();
    int backslashes = 0;
    while (backslashes < visible && text[visible - 1 - backslashes] == '\\') ++backslashes;
    // An even count, zero included, means the backslashes pair up and escape each other, so the
    // string stops here. One or three leave the last one unpaired and the string goes on.
    if (visible >= 1 && backslashes % 2 == 0) state = codepad::kStateNormal;
  }
  return state;
}

int CTextZoneColor::StartWithWhat(int line) {
  CStringExColor* asked = ColorLine(line);
  if (!asked) return codepad::kStateNormal;
  if (line < m_ValidStates) {
    if (asked->m_StartState != codepad::kStateUnknown) return static_cast<int>(asked->m_StartState);
    m_ValidStates = line;
  }
  // A line object made since the last computation has no state yet: start above it.
  while (m_ValidStates > 0 && ColorLine(m_ValidStates - 1)->m_StartState == codepad::kStateUnknown)
    --m_ValidStates;
  int i = m_ValidStates > 0 ? m_ValidStates - 1 : 0;
  int state = m_ValidStates > 0 ? static_cast<int>(ColorLine(i)->m_StartState) : codepad::kStateNormal;
  for (; i < line; ++i) {
    CStringExColor* current = ColorLine(i);
    if (!current) continue;
    current->m_StartState = static_cast<uint32_t>(state);
    state = ScanEndState(current, state);
    m_ValidStates = i + 1;
  }
  // The asked line stays just outside the count, so asking again rescans only the line above it.
  asked->m_StartState = static_cast<uint32_t>(state);
  return state;
}
