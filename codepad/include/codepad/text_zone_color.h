// CTextZoneColor: the text zone with syntax colouring, bookmarks and word
// completion. It keeps in each line object the lexical state the line
// starts in, splits a line into colour runs just before drawing it, and
// draws the runs. CStringExColor is its line object, CColorDef one run.
#pragma once

#include <codepad/codepad_export.h>
#include <codepad/keyword_lists.h>
#include <codepad/string_ex.h>
#include <codepad/text_zone.h>
#include <mfc/collections.h>

#include <cstdint>
#include <vector>

namespace codepad {

// Line-start states: normal text, inside '...', inside "...", and inside a
// comment at nesting depth 1 (each further depth one more).
constexpr uint32_t kStateUnknown = 0;
constexpr uint32_t kStateNormal = 1;
constexpr uint32_t kStateSingleQuoted = 2;
constexpr uint32_t kStateDoubleQuoted = 3;
constexpr uint32_t kStateComment = 4;

// Line flag of a bookmarked line.
constexpr uint32_t kLineBookmark = 0x1;

// Index numbers of the nine syntax colours.
constexpr int kColorComment = 1;
constexpr int kColorKeyWord1 = 2;  // KeyWord2 to KeyWord6 follow
constexpr int kColorString = 8;
constexpr int kColorVariable = 9;

// Background of a bookmarked line.
constexpr COLORREF kBookmarkBack = 0x00FF00;

// Undo operation type of a completion.
constexpr int16_t kUndoCompletion = 11;

// Makes DefineColors search keywords word by word in SQL mode as well (it
// otherwise looks words up by token); for the differential test.
CODEPAD_EXPORT void UseWordByWordKeywordSearchForTesting(bool on);

}  // namespace codepad

// The line object of a colouring zone: the text, the line-start state and the line flags.
class CODEPAD_EXPORT CStringExColor : public CStringEx {
 public:
  CStringExColor() = default;
  CStringExColor(const CStringExColor& other) = default;
  CStringExColor& operator=(const CStringExColor& other) = default;

  ~CStringExColor() override;
  // A new[]-allocated text of the line flags in decimal.
  char* GetSpecificInfo() override;
  // Sets the line flags from such a text (0 for null).
  void SetSpecificInfo(char* info) override;

  uint32_t m_StartState = 0;
  uint32_t m_LineFlags = 0;
};

// One colour run: from the start column up to the next run's start or the end of the text.
class CODEPAD_EXPORT CColorDef {
 public:
  int32_t m_Start = 0;
  COLORREF m_Color = 0;
};

class CODEPAD_EXPORT CTextZoneColor : public CTextZone {
 public:
  // The base zone with colouring on (C mode, // comments, backslash escapes) and the colours read
  // from the colour file.
  CTextZoneColor();

  // Releases the run records and resets the completion.
  ~CTextZoneColor() override;
  // Resets and redraws the states from the selection's start line first.
  void DeleteSelection(int updateNow) override;
  // Without a selection, resets and redraws the states from the caret line first.
  void InsertText(const char* text, int selectInserted, int scroll, int scrollHorizontally) override;
  // A new CStringExColor.
  CStringEx* CreateLine() override;
  // Draws one line in its colour runs, or on green when bookmarked.
  void DrawTextLine(CDC* dc, int line) override;
  // Forgets every state, then replaces the text.
  void SetText(const char* text) override;
  // Resets the completion, then places the caret.
  void HandleLButtonDown(UINT flags, POINT* point) override;
  // Bookmark keys, the completion key and the state resets of the editing keys.
  void HandleKeyDown(UINT key, UINT repeat, UINT flags) override;
  // Resets the states a typed delimiter can change, then types.
  void HandleChar(UINT ch, UINT repeat, UINT flags) override;

 protected:
  // Trusts the line-start states of lines before `line` only.
  virtual void ResetLastLines(int line);
  // The state `line` starts in, computed from the last trusted line; 1 for a missing line.
  virtual int StartWithWhat(int line);
  // Fills the current runs for `text`, drawn as line `line`.
  virtual void DefineColors(int line, CStringEx* text);

 public:
  // Reads the nine colours from section "Colors" of the colour file; redraws nothing.
  virtual void ReadColorValues();
  // Stores the colour of index 1 to 9.
  virtual void SetSyntaxColor(int index, COLORREF color);
  // The colour of index 1 to 9, 0 for other indexes.
  virtual COLORREF GetSyntaxColor(int index);
  // Sets colouring, the comment forms, escapes, SQL mode, nesting and the dialect; forgets the states.
  virtual void EnableSyntaxColor(int enabled, int slashComments, int dashComments, int escapes, int sqlMode,
                                 int nested, int dialect);
  virtual int IsSyntaxColorEnabled();
  // Switches completion on or off (always off with soft wrap).
  virtual void SetWordCompletion(int on);
  virtual int GetWordCompletion();
  // Replaces the partial word before the caret by the next keyword candidate.
  virtual void CompleteWord();
  // Ends a completion cycle.
  virtual void ResetWordCompletion();
  // Flips the bookmark of the caret's line; beeps when the line does not exist.
  virtual void ToggleBookmark();
  // Moves to the next bookmarked line (the previous one with Shift), wrapping; beeps when none.
  virtual void GotoNextBookmark();

  // One colour from section "Colors" of the colour file: "red,green,blue", else `fallback`.
  COLORREF ReadColorEntry(const char* key, COLORREF fallback);

  int m_ColorEnabled;
  int m_SlashComments;
  int m_DashComments;
  int m_Escapes;
  int m_NestedComments;
  int m_SqlMode;
  int m_Dialect;
  COLORREF m_CommentColor;
  COLORREF m_KeyWordColors[6];
  COLORREF m_StringColor;
  COLORREF m_VariableColor;
  int m_ValidStates;
  CPtrArray m_RunPool;  // CColorDef records not in use
  CPtrArray m_Runs;     // runs of the line being drawn, ascending start columns

  int m_WordCompletion;
  int m_CompletionActive;
  POSITION m_CandidatePosition;
  CStringList m_Candidates;
  int m_WordStart;
  int m_WordLength;
  int m_CaseMode;  // 0 lower case, 1 upper case, 2 first letter upper
  CUndoOperation* m_LastCompletion;

 private:
  CStringExColor* ColorLine(int line);
  int ScanEndState(CStringEx* line, int state);
  void AddRun(int column, COLORREF color, bool replace);
  void ReleaseRuns();
  void ResetAndRedraw(int line, int updateNow);
  bool BuildCandidates();

  std::vector<codepad::ColourRun> m_DrawnRuns;  // the current runs as DrawTextLine hands them on
};
