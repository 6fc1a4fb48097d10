// CGrBaseView: the view of a diagram editor. It owns one view context on
// its document's diagram and turns window messages and menu commands into
// calls of the diagram with that context; it holds the edit, zoom, grid,
// alignment, printing and display commands and the copy to the clipboard.
// A document update's LPARAM hint is the address of a RECT in diagram
// units (0: repaint the whole view).
#pragma once

// clang-format off
// The window types come first: the view header uses them.
#include <win/menus.h>
#include <win/user.h>
// clang-format on

#include <diagkit/diagkit_export.h>
#include <diagkit/graph_list.h>
#include <mfc/cmd_target.h>
#include <mfc/message_map.h>
#include <mfc/view.h>

class CGrBaseDoc;

// Command identifiers of the view; the host puts them into its menus.
constexpr UINT kCmdNormalPrint = 29001;
constexpr UINT kCmdNormalPreview = 29002;
constexpr UINT kCmdGlobalPrint = 29003;
constexpr UINT kCmdGlobalPreview = 29004;
constexpr UINT kCmdSelect = 29006;
constexpr UINT kCmdZoomMode = 29008;
// Zoom 20, whole diagram, 100, 250, 500, 750, 1000, 1200, 1500, 2000.
constexpr UINT kCmdZoomFirst = 29009;
constexpr UINT kCmdZoomLast = 29018;
constexpr UINT kCmdZoomIn = 29019;
constexpr UINT kCmdZoomOut = 29020;
// Grid off, 20, 100, 200, 300, 500.
constexpr UINT kCmdGridFirst = 29021;
constexpr UINT kCmdGridLast = 29026;
constexpr UINT kCmdShowGrid = 29027;
constexpr UINT kCmdShowPages = 29028;
constexpr UINT kCmdShowRules = 29029;
constexpr UINT kCmdShowToolBox = 29030;
constexpr UINT kCmdHighScrollSpeed = 29031;
// Alignment type = identifier - 29038.
constexpr UINT kCmdAlignFirst = 29039;
constexpr UINT kCmdAlignLast = 29052;
constexpr UINT kCmdDistributeLinks = 29053;

class DIAGKIT_EXPORT CGrBaseView : public CView {
  DECLARE_DYNCREATE(CGrBaseView)

 public:
  // View kind 0; the context is bound at the initial update.
  CGrBaseView();
  // Leaves the document's view count.
  ~CGrBaseView() override;

  // The view's document.
  CGrBaseDoc* GetDocument() const;
  // Called after every zoom change, so that the host can show the zoom; nothing here.
  virtual void UpdateZoomInToolBar();

  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  // Binds the context, shows the scroll bars and fits the whole diagram.
  void OnInitialUpdate() override;
  // Repaints the hint rectangle (diagram units), or the whole view without one.
  void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) override;
  // Paints the clipping box.
  void OnDraw(CDC* dc) override;
  BOOL OnPreparePrinting(CPrintInfo* info) override;
  // Takes the printer's page size and the number of sheets.
  void OnBeginPrinting(CDC* dc, CPrintInfo* info) override;
  // Prints the current sheet.
  void OnPrint(CDC* dc, CPrintInfo* info) override;
  // Repaints every view of the document.
  void OnEndPrinting(CDC* dc, CPrintInfo* info) override;

  CGraphContext m_GraphContext;
  int m_nViewKind;

 protected:
  // Copies the selection, or the whole diagram, to the clipboard; 1 on success.
  int DoEditCopy();

  // Marks the document modified and updates the other views after a
  // mouse or key action changed the diagram.
  void DiagramChanged(int useRefreshRect);
  // Updates every view (sender null) or the others with the context's
  // refresh rectangle as hint.
  void UpdateViewsWithRefreshRect(CView* sender);

  void OnHScroll(UINT code, UINT position, CScrollBar* bar);
  void OnVScroll(UINT code, UINT position, CScrollBar* bar);
  void OnSize(UINT type, int cx, int cy);
  void OnLButtonDown(UINT keys, CPoint point);
  void OnLButtonUp(UINT keys, CPoint point);
  void OnLButtonDblClk(UINT keys, CPoint point);
  void OnMouseMove(UINT keys, CPoint point);
  void OnRButtonDown(UINT keys, CPoint point);
  void OnRButtonUp(UINT keys, CPoint point);
  void OnRButtonDblClk(UINT keys, CPoint point);
  void OnKeyDown(UINT key, UINT repeat, UINT flags);
  void OnKeyUp(UINT key, UINT repeat, UINT flags);
  void OnChar(UINT character, UINT repeat, UINT flags);
  int OnMouseActivate(CWnd* desktop, UINT hitTest, UINT message);
  void OnSetFocus(CWnd* old);
  void OnKillFocus(CWnd* next);
  void OnSysKeyDown(UINT key, UINT repeat, UINT flags);
  LRESULT OnNcCalcSize(WPARAM calcValidRects, LPARAM params);

  void OnNormalPrint();
  void OnNormalPreview();
  void OnGlobalPrint();
  void OnGlobalPreview();
  void OnSelectMode();
  void OnZoomMode();
  void OnShowGrid();
  void OnShowPages();
  void OnShowRules();
  void OnShowToolBox();
  void OnHighScrollSpeed();
  void OnZoom(UINT id);
  void OnZoomIn();
  void OnZoomOut();
  void OnGrid(UINT id);
  void OnAlign(UINT id);
  void OnDistributeLinks();
  void OnSelectAll();
  void OnEditClear();
  void OnEditCut();
  void OnEditCopy();
  void OnEditPaste();
  void OnEditUndo();
  void OnEditRedo();
  void OnUpdateSelectMode(CCmdUI* ui);
  void OnUpdateZoomMode(CCmdUI* ui);
  void OnUpdateShowGrid(CCmdUI* ui);
  void OnUpdateShowPages(CCmdUI* ui);
  void OnUpdateShowRules(CCmdUI* ui);
  void OnUpdateShowToolBox(CCmdUI* ui);
  void OnUpdateHighScrollSpeed(CCmdUI* ui);
  void OnUpdateNeedsSelection(CCmdUI* ui);
  void OnUpdateCopy(CCmdUI* ui);
  void OnUpdatePaste(CCmdUI* ui);
  void OnUpdateUndo(CCmdUI* ui);
  void OnUpdateRedo(CCmdUI* ui);
  void OnUpdateAlign(CCmdUI* ui);
  void OnUpdateDistributeLinks(CCmdUI* ui);
  DECLARE_MESSAGE_MAP()

 private:
  // The global print and preview: the options dialog, then `command`.
  void GlobalPrint(int variant, UINT command);
  // Zooms to `zoom` and tells the host.
  void SetZoom(unsigned zoom);
  // A right-button message handed to the diagram.
  void RightButton(UINT message, UINT keys, CPoint point);
  // Deletes the selection and repaints the other views.
  void DeleteSelection();
  // Replays an undo or redo group and repaints every view; the document
  // is modified when the list held `groups` > 0.
  void Replay(void (CGraphList::*replay)(CGraphContext*), int groups);
};
