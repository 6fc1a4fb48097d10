// CTextZone: the editing engine of the editor control. It keeps the text
// as line objects in a two-level store, the selection, the caret, the
// scroll state and the undo history, and draws into a rectangle of a host
// window that forwards its messages to the Handle* operations. Without a
// window it still holds and edits text.
#pragma once

#include <codepad/codepad_export.h>
#include <codepad/string_ex.h>
#include <codepad/undo.h>
#include <mfc/collections.h>
#include <win/gdi.h>
#include <win/geometry.h>
#include <win/types.h>

#include <cstdint>

class CWnd;
class CDC;
class CScrollBar;

namespace codepad {

// Lines are added only while the last line index is below this limit.
CODEPAD_EXPORT int LineLimit();
// Lowers (or restores with 0) the line limit in tests.
CODEPAD_EXPORT void SetLineLimitForTesting(int limit);

// Style bits of a zone.
constexpr uint32_t kStyleAutoIndent = 0x01;
constexpr uint32_t kStyleSoftWrap = 0x02;
constexpr uint32_t kStyleWrapAtWords = 0x04;
constexpr uint32_t kStyleSumHeights = 0x08;
constexpr uint32_t kStyleSelectToEdge = 0x10;
constexpr uint32_t kStyleFreeCaret = 0x20;

// Output flags of GetText and the length operations.
constexpr uint16_t kOutLf = 1;
constexpr uint16_t kOutCrLf = 2;
constexpr uint16_t kOutSoftBreaks = 0x04;
constexpr uint16_t kOutTrimTrailing = 0x08;
constexpr uint16_t kOutLeadingTabs = 0x10;
constexpr uint16_t kOutNoFinalEnd = 0x20;

// The largest line length of stream insertion and of the hit tests.
constexpr int kMaxLineLength = 2048;

// One colour run of a drawn line: its text colour holds from `column` (a character of the text
// drawn) up to the next run's column.
struct ColourRun {
  int32_t column;
  COLORREF colour;
};

}  // namespace codepad

class CODEPAD_EXPORT CTextZone {
 public:
  // An empty zone without window, font or lines, in stream mode.
  CTextZone();
  CTextZone(const CTextZone&) = delete;
  CTextZone& operator=(const CTextZone&) = delete;

  // Hides the caret and releases the lines and the undo history.
  virtual ~CTextZone();
  // Grows the store by ten blocks of ten more lines; 1.
  virtual int ExtendGranularity();
  // Re-breaks the paragraph part from `line`; the last line processed.
  virtual int ComputeParagraph(int line, int* changed);
  // Re-breaks every paragraph in the soft-wrap style.
  virtual void RebuildAllParagraphs();
  // Width of the line with the most characters among first..last.
  virtual int GetMaxLineWidth(int first, int last);
  // GetMaxLineWidth of the longer of the selection's two lines.
  virtual int GetCurrentLineWidth();
  // Writes the tab-expanded form of `line` into `out`.
  virtual void GetSpaceEquivalentLine(CStringEx* out, CStringEx* line);
  // Character index of a block column.
  virtual int ComputeCharIndex(int line, int column);
  // Block column of a character index.
  virtual int ComputeBlockUnit(int line, int charIndex);
  // Block and slot of a line; 1 when it exists.
  virtual int GetLineIndexes(int line, int* block, int* slot);
  // Inserts a new line object as line `line`; null beyond the line after the last.
  virtual CStringEx* InsertLine(int line);
  // Releases count lines from `line` on.
  virtual void RemoveLines(int line, int count);
  // Releases every line and block.
  virtual void FreeAllLines();
  // The line object, or null; a negative number reads line 0.
  virtual CStringEx* GetLine(int line);
  // Invalidates the band of lines first..last (last 0x7FFFFFFF: to the zone's end).
  virtual void RedrawLines(int first, int last, int updateNow);
  // Invalidates the zone and updates the window.
  virtual void RedrawTextZone();
  // Removes the selection.
  virtual void DeleteSelection(int updateNow);
  // Replaces the selection by text.
  virtual void InsertText(const char* text, int selectInserted, int scroll, int scrollHorizontally);
  // 1 when start and end differ.
  virtual int TestSelection();
  // Number of line objects.
  virtual int GetLineCount();
  // Index of the last line, 0 without lines.
  virtual int GetLastLineIndex();
  // Sets the horizontal range from the widths of lines first..last.
  virtual void UpdateHScrollBar(int first, int last);
  // Sets the vertical range from the line count.
  virtual void UpdateVScrollBar();
  // Brings the active position into view and shows the caret.
  virtual void DrawCaret(int scroll, int scrollHorizontally);
  // Hides and destroys the zone's caret.
  virtual void HideCaret();
  // Top of a line in pixels from the text's top.
  virtual int32_t GetLinePosition(int line);
  // Height of a line in pixels.
  virtual int GetLineHeight(int line);
  // A new empty line object.
  virtual CStringEx* CreateLine();
  // Draws one line (painting is the editor window's part).
  virtual void DrawTextLine(CDC* dc, int line);
  // A device context of the window with the zone's font, or null.
  virtual CDC* GetStandardDC();
  // Releases a context from GetStandardDC.
  virtual void ReleaseStandardDC(CDC* dc);
  // Width of the first count characters with the zone's tab stops.
  virtual int GetTextWidth(CDC* dc, const char* text, int count);
  // Vertical scroll offset in pixels.
  virtual int32_t GetVScrollOffset();
  // Horizontal scroll offset in pixels.
  virtual int32_t GetHScrollOffset();

  virtual void SetWindow(CWnd* window);
  virtual CWnd* GetWindow();
  virtual void SetRect(RECT* rect);
  virtual void GetRect(RECT* rect);
  // Stores the font and reads its metrics.
  virtual void SetFont(HFONT font);
  virtual HFONT GetFont();
  virtual int IsFontProportionnal();
  virtual void SetReservedTopLines(int lines);
  virtual int GetReservedTopLines();
  // Stores the tab width; with a window rebuilds the paragraphs.
  virtual void SetTabWidth(int width);
  virtual int GetTabWidth();
  // Stores the flag; on, expands every tab now.
  virtual void SetTabConvert(int on);
  virtual int GetTabConvert();
  // Stores the colours; -1 gives the system colour.
  virtual void SetColors(COLORREF text, COLORREF back, COLORREF selText, COLORREF selBack);
  virtual void GetColors(COLORREF* text, COLORREF* back, COLORREF* selText, COLORREF* selBack);
  virtual void SetScrollbars(CScrollBar* vertical, CScrollBar* horizontal);
  // Stores the style bits after the soft-wrap and free-caret rules.
  virtual void SetStyle(DWORD style);
  virtual DWORD GetStyle();
  virtual void SetReadOnly(int readOnly);
  virtual int GetReadOnly();
  virtual void SetModify(int modified);
  virtual int GetModify();
  // Stores the maximum length and recounts the current one.
  virtual void SetMaxLength(int32_t maxLength);
  virtual int32_t GetMaxLength();
  virtual void SetNoBlockFlag(int flag);
  virtual int GetNoBlockFlag();
  // Stores the wrap width (negative as 0).
  virtual void SetMaxWidth(int width);
  virtual int GetMaxWidth();

  // Replaces the whole text; not undoable.
  virtual void SetText(const char* text);
  // Writes the whole text in the form the flags ask.
  virtual void GetText(char* buffer, int32_t size, WORD flags);
  // Sets the selection by lines (mode 0, 2) or offsets (mode 1).
  virtual void SetSelection(int32_t start, int32_t end, int startChar, int endChar, int16_t mode, int redraw);
  // Reads the selection in one of three forms; returns the mode.
  virtual int16_t GetSelection(int32_t* start, int32_t* end, int* startChar, int* endChar, int16_t form);
  // Before extending from the caret: the root becomes the start.
  virtual void StartSelection();
  // Collapses the selection onto its mobile end.
  virtual void CancelSelection(int redraw);
  // Moves the mobile end, the root staying.
  virtual void DefineSelectionFromRoot(int line, int charIndex);
  virtual int GetSelRootLine();
  virtual int GetSelRootChar();
  virtual int GetSelMobileLine();
  virtual int GetSelMobileChar();
  virtual void SetRedraw(int redraw);
  virtual int GetRedraw();
  // Sets stream or block mode, converting an existing selection.
  virtual void SetSelectionMode(int16_t mode);
  virtual int16_t GetSelectionMode();
  virtual void HandleLButtonDown(UINT flags, POINT* point);
  virtual void HandleLButtonUp(UINT flags, POINT* point);
  virtual void HandleLButtonDblClk(UINT flags, POINT* point);
  virtual void HandleMouseMove(UINT flags, POINT* point);
  // Caret movement, selection keys, Tab, Enter, Backspace and Delete.
  virtual void HandleKeyDown(UINT key, UINT repeat, UINT flags);
  // Types one character.
  virtual void HandleChar(UINT ch, UINT repeat, UINT flags);
  virtual void HandlePaint(CDC* dc);
  // Scrolls by a scroll-bar code.
  virtual void HandleVScroll(UINT code, UINT pos, CScrollBar* bar);
  virtual void HandleHScroll(UINT code, UINT pos, CScrollBar* bar);
  // Shows the caret.
  virtual void HandleSetFocus(CWnd* previous);
  // Hides the caret.
  virtual void HandleKillFocus(CWnd* next);
  // Copies and deletes the selection.
  virtual int Cut();
  // Puts the selection on the clipboard as CF_TEXT.
  virtual int Copy();
  // Inserts the clipboard's text; 1 only when taken whole.
  virtual int Paste();
  // A change was refused for the maximum length or the line limit; beeps.
  virtual void OnTextTooLong();
  // 1 when the point lies in the selection.
  virtual int PtInSelection(POINT* point);
  // The line holding the character at an absolute offset.
  virtual int LineFromChar(int32_t offset, WORD form);
  // The absolute offset of a line's start.
  virtual int32_t LineIndex(int line);
  // Recounts m_CurrentLength.
  virtual void RebuildCurrentLength();
  // The line under a point.
  virtual int GetLineFromPoint(POINT* point);
  // The character index under a point on a line.
  virtual int GetCharIndexFromPoint(CStringEx* line, POINT* point);
  // Writes the selection.
  virtual void GetSelectedText(char* buffer, int32_t size, WORD flags);
  // What GetText writes with the same flags.
  virtual int32_t GetTextLength(WORD flags);
  // What GetSelectedText writes with the same flags.
  virtual int32_t GetSelectedTextLength(WORD flags);
  // Selects the next match from the selection; 1 when found.
  virtual int FindTextFromCurrentPos(const char* text, int forward, int matchCase);
  // 1 when the selected text equals text.
  virtual int SameAsSelected(const char* text, int matchCase);
  // 1 when the zone holds no text.
  virtual int IsEmpty();
  // Opens an undo operation of a type.
  virtual void StartRegister(int16_t type);
  // Records a unit of a kind into the open operation.
  virtual void RegisterUnit(WORD kind);
  // Closes the open operation onto the undo list.
  virtual void EndRegister();
  // Releases both lists.
  virtual void FreeAllOperations();
  virtual void Undo();
  virtual void Redo();
  // Replays an operation's units backwards.
  virtual void PerformUndoing(CUndoOperation* operation);
  // Type of the next undo, 0 when none.
  virtual int16_t GetUndoType();
  // Type of the next redo, 0 when none.
  virtual int16_t GetRedoType();

  // 1 when the last SetText, InsertText or Paste stopped at the line limit.
  int WasTextCut() const { return m_TextCut ? 1 : 0; }

  CWnd* m_Window;
  RECT m_Rect;
  int m_MaxWidth;
  int m_TabWidth;
  int m_TabConvert;
  uint32_t m_Style;
  int m_ReadOnly;
  int m_Modify;
  HFONT m_Font;
  int m_LineHeight;
  int m_CharWidth;
  int m_Overhang;
  int m_Proportional;
  COLORREF m_TextColor;
  COLORREF m_BackColor;
  COLORREF m_SelTextColor;
  COLORREF m_SelBackColor;
  int m_Redraw;
  int m_CaretShown;
  int m_Dragging;
  int m_NoBlockFlag;
  int16_t m_SelectionMode;
  CScrollBar* m_HorzBar;
  CScrollBar* m_VertBar;
  int m_HorzRange;
  int m_VertRange;
  int m_HorzPos;
  int m_VertPos;
  int m_ReservedTopLines;
  int m_SelStartLine;
  int m_SelEndLine;
  int m_SelStartChar;
  int m_SelEndChar;
  int m_LineCount;
  int m_CurrentLength;
  int m_MaxLength;
  int m_Granularity;
  CStringEx*** m_Blocks;
  int m_BlockCount;
  int* m_BlockLineCounts;
  int m_RememberedX;
  DWORD m_LastAutoScrollTick;
  int m_SelRootLine;
  int m_SelRootChar;
  int m_SavedStartOffset;
  CPtrList m_UndoList;
  CPtrList m_RedoList;
  CUndoOperation* m_OpenOperation;
  int m_Undoing;
  int m_FlushBeforeScroll;

 protected:
  // What DrawTextLine draws of one line: the text and where the selection's colours switch.
  struct LinePaint {
    int line = 0;
    // The line has an object or is the line just after the last; otherwise only its band is filled.
    bool drawn = false;
    // The text drawn (tab-expanded or padded where the selection asks), its line end kept.
    CStringEx text;
    // Characters drawn, without the line end.
    int length = 0;
    // Selection switch positions, -1 for none; they act only when they differ.
    int switch1 = -1;
    int switch2 = -1;
    bool startsSelected = false;
    // The selection runs on past the end of the text.
    bool selectedPastEnd = false;
  };
  // Fills `paint` for a line; needs no device context.
  void PrepareLinePaint(int line, LinePaint* paint);
  // Draws a prepared line: the runs of text cut at the selection's switches and at the colour runs
  // (sorted by column; none: the zone's text colour), the zero-width block bar, the band right of
  // the text in `background` and the selected line end. Nothing without a device context.
  void PaintLine(CDC* dc, const LinePaint& paint, COLORREF background, const codepad::ColourRun* runs,
                 int runCount);

  // Tab size in columns of the block conversions.
  int TabColumns();
  // Absolute offset of a position.
  int32_t OffsetOf(int line, int charIndex);
  // Position of an absolute offset (the mapping of SetSelection mode 1).
  void PositionOf(int32_t offset, int* line, int* charIndex);
  // Notes that an insertion stopped at the line limit.
  void NoteTextCut();

 private:
  bool m_TextCut = false;
  // The block the last look-up found and the number of its first line; kept valid by every change
  // of the store, so that look-ups near the last one do not walk from the first block.
  int m_CachedBlock = 0;
  int m_CachedFirstLine = 0;
  void KeepCacheBefore(int block);

  void InsertStream(const char* text, int selectInserted);
  void InsertBlock(const char* text, int hadSelection, int startColumn);
  void DeleteStream(int updateNow);
  void DeleteBlock();
  bool OpenTypedEdit();
  CStringEx* LineToTypeOn(int line, int* firstChanged);
  int RewrapFrom(int line, bool created);
  void TypeTab(bool shift);
  void TypeEnter();
  void TypeBackOrDelete(bool back);
  void MoveCaretKey(UINT key, bool shift, bool ctrl);
  void ScrollBy(bool vertical, UINT code, UINT pos, CScrollBar* bar);
  int ReadScroll(bool vertical, int* minPos, int* maxPos);
  void WriteScroll(bool vertical, int pos);
  void WriteScrollRange(bool vertical, int minPos, int maxPos);
  int WidthOnLine(const CString& text, int count);
  int LineUnderPoint(POINT* point);
  int ColumnUnderPoint(int line, POINT* point);
  void CollapseOntoStart();
};
