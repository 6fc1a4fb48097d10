// CEditorView: a text zone in the document/view architecture, with the edit
// commands, find and replace through one find dialog shared by every editor
// view, and printing with character wrapping. CEditFrm: the MDI child frame
// that holds one such view.
#pragma once

// clang-format off
// The window types come first: the frame and document headers use them.
#include <win/menus.h>
#include <win/user.h>
// clang-format on

#include <codepad/codepad_export.h>
#include <codepad/text_zone.h>
#include <mfc/collections.h>
#include <mfc/frame.h>
#include <mfc/message_map.h>
#include <mfc/view.h>

class CFont;
class CFindReplaceDialog;

namespace codepad {

// The standard command identifiers the view answers.
constexpr UINT ID_EDIT_CLEAR = 0xE120;
constexpr UINT ID_EDIT_COPY = 0xE122;
constexpr UINT ID_EDIT_CUT = 0xE123;
constexpr UINT ID_EDIT_FIND = 0xE124;
constexpr UINT ID_EDIT_PASTE = 0xE125;
constexpr UINT ID_EDIT_REPEAT = 0xE128;
constexpr UINT ID_EDIT_REPLACE = 0xE129;
constexpr UINT ID_EDIT_SELECT_ALL = 0xE12A;
constexpr UINT ID_EDIT_UNDO = 0xE12B;
constexpr UINT ID_EDIT_REDO = 0xE12C;

}  // namespace codepad

// The find dialog shared by the editor views, or null when none is open.
CODEPAD_EXPORT CFindReplaceDialog* GetEditorFindReplaceDlg();

class CODEPAD_EXPORT CEditorView : public CView {
  DECLARE_DYNCREATE(CEditorView)

 public:
  CEditorView();
  CEditorView(const CEditorView&) = delete;
  CEditorView& operator=(const CEditorView&) = delete;
  ~CEditorView() override;

  // The zone to show, set before the window is created; it outlives the view, which never owns it.
  void SetTextZone(CTextZone* zone);
  CTextZone* GetTextZone() const { return m_Zone; }

  void OnDraw(CDC* dc) override;
  void OnPrepareDC(CDC* dc, CPrintInfo* info = nullptr) override;
  BOOL OnPreparePrinting(CPrintInfo* info) override;
  void OnBeginPrinting(CDC* dc, CPrintInfo* info) override;
  void OnPrint(CDC* dc, CPrintInfo* info) override;
  void OnEndPrinting(CDC* dc, CPrintInfo* info) override;

  // Remembers the search and finds the next occurrence.
  virtual void OnFindNext(LPCSTR find, BOOL next, BOOL matchCase);
  // Replaces the selected occurrence and finds the next one.
  virtual void OnReplaceSel(LPCSTR find, BOOL next, BOOL matchCase, LPCSTR replace);
  // Replaces every occurrence from the selection down, as one undo step.
  virtual void OnReplaceAll(LPCSTR find, LPCSTR replace, BOOL matchCase);
  // A search found nothing; beeps.
  virtual void OnTextNotFound(LPCSTR find);
  // Opens (or brings up) the shared find dialog, find-only or with replacing.
  virtual void OnEditFindReplace(BOOL findOnly);
  // Makes sure the selection is an occurrence of the find text; FALSE when there is none.
  virtual BOOL InitializeReplace();
  // Gives the zone the font, lays out and, with redraw, repaints at once.
  virtual void SetFont(CFont* font, BOOL redraw = TRUE);

  // Lays out the pages up to the asked one without output; whether it was reached.
  BOOL PaginateTo(CDC* dc, CPrintInfo* info);
  // Prints rows from (line, column) into rect, wrapping long lines; the next line, its column through
  // `column` and the top of the next row through rect.bottom.
  UINT PrintInsideRect(CDC* dc, RECT& rect, UINT line, UINT& column);
  // Empties the text, marking zone and document modified.
  void OnEditClear();

 protected:
  int OnCreate(LPCREATESTRUCT cs);
  BOOL OnEraseBkgnd(CDC* dc);
  void OnSize(UINT type, int cx, int cy);
  void OnKeyDown(UINT key, UINT repeat, UINT flags);
  void OnChar(UINT ch, UINT repeat, UINT flags);
  void OnEditCut();
  void OnEditCopy();
  void OnEditPaste();
  void OnSetFocus(CWnd* previous);
  void OnKillFocus(CWnd* next);
  void OnLButtonDblClk(UINT flags, CPoint point);
  void OnLButtonUp(UINT flags, CPoint point);
  void OnMouseMove(UINT flags, CPoint point);
  void OnLButtonDown(UINT flags, CPoint point);
  void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
  void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
  int OnMouseActivate(CWnd* desktop, UINT hitTest, UINT message);
  void OnEditUndo();
  void OnEditRedo();
  void OnUpdateEditRedo(CCmdUI* ui);
  void OnUpdateEditUndo(CCmdUI* ui);
  BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message);
  void OnEditFind();
  void OnEditReplace();
  void OnEditRepeat();
  void OnUpdateNeedSel(CCmdUI* ui);
  void OnUpdateNeedClip(CCmdUI* ui);
  void OnUpdateNeedText(CCmdUI* ui);
  void OnUpdateNeedTextAndWrite(CCmdUI* ui);
  void OnUpdateNeedFind(CCmdUI* ui);
  LRESULT OnSetFont(WPARAM wParam, LPARAM);
  LRESULT OnGetFont(WPARAM, LPARAM);
  void OnDestroy();
  LRESULT OnNcCalcSize(WPARAM calcValidRects, LPARAM params);
  LRESULT OnFindReplaceCmd(WPARAM, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

  CUIntArray m_PageStartLines;
  CUIntArray m_PageStartColumns;
  HFONT m_PrinterFont;
  HFONT m_CreatedPrinterFont;
  CTextZone* m_Zone;
  int m_Created;
  HFONT m_FontHandle;
  COLORREF m_BackColor;

 private:
  // Marks the document modified when the zone's text is.
  void NoteModified();
  bool Enabled();
};

class CODEPAD_EXPORT CEditFrm : public CMDIChildWnd {
  DECLARE_DYNCREATE(CEditFrm)

 public:
  CEditFrm();
  // Registers the frame's window class once and uses it.
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;

 protected:
  void OnSize(UINT type, int cx, int cy);
  LRESULT OnNcCalcSize(WPARAM calcValidRects, LPARAM params);
  DECLARE_MESSAGE_MAP()

  char m_ClassName[64];
};
