// CEditor: a child window that shows a text zone and answers the messages
// of a multi-line edit control (WM_SETTEXT, WM_GETTEXT, EM_*), sends the
// edit notifications to its parent and adds clipboard and undo shortcuts.
#pragma once

#include <codepad/codepad_export.h>
#include <codepad/text_zone.h>
#include <mfc/message_map.h>
#include <mfc/wnd.h>

#include <cstdint>

class CFont;
class CDC;

class CODEPAD_EXPORT CEditor : public CWnd {
  DECLARE_DYNAMIC(CEditor)

 public:
  // Shows `zone`, which the caller keeps alive as long as the window; null: a plain zone of its own.
  explicit CEditor(CTextZone* zone = nullptr);
  CEditor(const CEditor&) = delete;
  CEditor& operator=(const CEditor&) = delete;
  // Deletes a zone of its own.
  ~CEditor() override;

  // The procedure the window had before it was subclassed.
  WNDPROC* GetSuperWndProcAddr() override;
  // Binds the zone to the window and takes the parent's font; runs once.
  virtual void InitEditor();
  // Gives the zone the font, lays out and, with redraw, repaints at once.
  virtual void SetFont(CFont* font, BOOL redraw = TRUE);

  // The zone shown.
  CTextZone* GetZone() const { return m_Zone; }

  int Cut();
  int Copy();
  int Paste();
  // Undo and redo of the zone; 1.
  int Undo();
  int Redo();
  // TRUE when the zone has something to undo.
  BOOL CanUndo();
  // Number of line objects, 0 for an empty text.
  int GetLineCount();
  BOOL GetModify();
  void SetModify(BOOL modified = TRUE);
  // Start offset in the low word, end offset in the high word.
  DWORD GetSel();
  // Full start and end offsets.
  void GetSel(int& start, int& end);
  // At most size - 1 characters of the line with its line end, then a zero; the length copied.
  int GetLine(int line, LPSTR buffer, int size);
  // Selects from the low word's offset to the high word's.
  void SetSel(DWORD selection, BOOL noScroll = FALSE);
  // Selects between two offsets (-1: the end); with noScroll redraws the zone instead of scrolling.
  void SetSel(int start, int end, BOOL noScroll = FALSE);
  // Tab width (negative: characters, positive: pixels); 0 is refused with 0.
  BOOL SetTabStops(const int& width);
  // Length of a line with its line end, 0 when it does not exist.
  int LineLength(int line = -1);
  // Deletes the whole text as one undo step.
  void Clear();
  BOOL SetReadOnly(BOOL readOnly = TRUE);
  // The vertical scroll position, at least 0.
  int GetFirstVisibleLine();
  // Replaces the whole text.
  void SetWindowTextA(LPCSTR text);
  // At most size - 1 characters of the text with "\r\n" line ends and a zero; the whole text's length.
  int GetWindowTextA(LPSTR buffer, int size);
  // The whole text with "\r\n" line ends.
  void GetWindowTextA(CString& text);
  int GetWindowTextLengthA();
  int16_t GetSelection(int32_t* start, int32_t* end, int* startChar, int* endChar, int16_t form);
  void SetSelection(int32_t start, int32_t end, int startChar, int endChar, int16_t mode, int redraw);
  void LimitText(int maxLength = 0);
  int LineFromChar(int offset = -1);
  int LineIndex(int line = -1);
  // Replaces the selection without an undo step or the modified flag.
  void ReplaceSel(LPCSTR text);
  void SetSelectionMode(int16_t mode);

 protected:
  BOOL OnEraseBkgnd(CDC* dc);
  void OnPaint();
  void OnKeyDown(UINT key, UINT repeat, UINT flags);
  void OnSysKeyDown(UINT key, UINT repeat, UINT flags);
  void OnChar(UINT ch, UINT repeat, UINT flags);
  void OnSetFocus(CWnd* previous);
  void OnKillFocus(CWnd* next);
  void OnLButtonDblClk(UINT flags, CPoint point);
  void OnLButtonUp(UINT flags, CPoint point);
  void OnMouseMove(UINT flags, CPoint point);
  void OnLButtonDown(UINT flags, CPoint point);
  void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
  void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
  void OnSize(UINT type, int cx, int cy);
  BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message);
  LRESULT OnSetText(WPARAM, LPARAM lParam);
  LRESULT OnGetText(WPARAM wParam, LPARAM lParam);
  LRESULT OnGetTextLength(WPARAM, LPARAM);
  LRESULT OnGetSel(WPARAM, LPARAM);
  LRESULT OnSetSel(WPARAM, LPARAM lParam);
  LRESULT OnGetModify(WPARAM, LPARAM);
  LRESULT OnSetModify(WPARAM wParam, LPARAM);
  LRESULT OnGetLineCount(WPARAM, LPARAM);
  LRESULT OnLineIndex(WPARAM wParam, LPARAM);
  LRESULT OnLineLength(WPARAM wParam, LPARAM);
  LRESULT OnReplaceSel(WPARAM, LPARAM lParam);
  LRESULT OnGetLine(WPARAM wParam, LPARAM lParam);
  LRESULT OnLimitText(WPARAM wParam, LPARAM);
  LRESULT OnCanUndo(WPARAM, LPARAM);
  LRESULT OnUndo(WPARAM, LPARAM);
  LRESULT OnLineFromChar(WPARAM wParam, LPARAM);
  LRESULT OnSetTabStops(WPARAM wParam, LPARAM lParam);
  LRESULT OnEmptyUndoBuffer(WPARAM, LPARAM);
  LRESULT OnGetFirstVisibleLine(WPARAM, LPARAM);
  LRESULT OnSetReadOnly(WPARAM wParam, LPARAM);
  UINT OnGetDlgCode();
  void OnRButtonDown(UINT flags, CPoint point);
  DECLARE_MESSAGE_MAP()

  int m_OwnsZone;
  CTextZone* m_Zone;
  int m_Initialised;
  HFONT m_FontHandle;
  COLORREF m_BackColor;
  int m_HandlerDepth;

 private:
  void InitWhenNeeded();
  // Runs a key or character through the zone and posts EN_CHANGE when it changed the text.
  template <typename Edit>
  void HandleEdit(Edit edit);
  void Notify(WORD code, bool send);
};
