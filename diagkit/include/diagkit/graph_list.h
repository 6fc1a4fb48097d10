// CGraphList, the diagram of one document (its objects in drawing order,
// the shared editing state, grid, page layout and default drawing objects),
// and CGraphContext, the state of one view of it (window, zoom, scroll
// origin, selection and working mode). Every diagram operation that
// concerns a view takes that view's context first.
#pragma once

#include <diagkit/def_pos.h>
#include <diagkit/diagkit_export.h>
#include <mfc/collections.h>
#include <mfc/dc.h>
#include <mfc/object.h>
#include <win/clipboard.h>
#include <win/gdi.h>
#include <win/types.h>

#include <cstdint>

class CBaseGraph;
class CGraphList;
class CGrBaseDoc;
namespace diagkit {
struct HitAreas;
}

// Working modes of SetWorkingMode.
constexpr unsigned kModeSelect = 1;
constexpr unsigned kModeNewObject = 2;
constexpr unsigned kModeLink = 3;
constexpr unsigned kModeAttach = 4;
constexpr unsigned kModeZoomRect = 5;

// Zoom limits of a view, per mille.
constexpr unsigned kMinZoom = 20;
constexpr unsigned kMaxZoom = 5000;
// SetZoomFactor's value that fits the whole diagram into the view.
constexpr unsigned kZoomFit = 0xFFFF;

class DIAGKIT_EXPORT CGraphContext : public CObject {
 public:
  // Zoom 1000, page boundaries and page map shown, scroll steps 1.
  CGraphContext();
  CGraphContext(const CGraphContext&) = delete;
  CGraphContext& operator=(const CGraphContext&) = delete;
  // Frees the two lists, not the objects.
  ~CGraphContext() override;
  // Records the view's window and the diagram it shows.
  void InitGraphContext(HWND window, CGraphList* graphList);

  CGraphList* m_pGraphList;
  CPtrList m_SelectList;
  CPtrList m_MovingList;
  HWND m_hWnd;
  int m_nXOrigin;
  int m_nYOrigin;
  unsigned m_nZoom;
  int m_bTool;
  int m_bLinkTool;
  int m_bAttachTool;
  int m_bZoomRect;
  int m_bShowPages;
  int m_bShowGrid;
  int m_bPageMap;
  int m_bRefresh;
  RECT m_RefreshRect;
  int m_nMaxScrollStep;
  int m_nScrollStep;
};

class DIAGKIT_EXPORT CGraphList : public CObject {
 public:
  // An empty diagram with the printer's page size and the default font,
  // pen and brush from the drawing cache.
  CGraphList();
  CGraphList(const CGraphList&) = delete;
  CGraphList& operator=(const CGraphList&) = delete;
  // Detaches and deletes every object in list order.
  ~CGraphList() override;

  // Sets the redraw-overlapped and square-overlap flags.
  void SetFlags(int redrawOverlapped, int squareOverlap);
  // Sets the context's tool flags for a working mode (others: plain selection).
  void SetWorkingMode(CGraphContext* context, unsigned mode);
  // Sets the context's largest line-scroll step, kept in 1 .. 12.
  void SetScrollSpeed(CGraphContext* context, int speed);
  // Takes the page size from the application's paper size.
  void GetPrinterFormat();

  // 1 when the object is in the context's selection.
  int IsObjectSelected(CGraphContext* context, CBaseGraph* object);
  // Mode 0 deselects, 1 selects and extends the moving list, 2 only adds to
  // the selection; toggles the object's handles on `dc`.
  void SelectGraphObject(CGraphContext* context, CDC* dc, CBaseGraph* object, int mode);
  // Toggles off every selected object's handles and empties both lists.
  void FreeSelectList(CGraphContext* context, CDC* dc);
  // Selects every object that is neither a link nor attached.
  void SelectAllObjects(CGraphContext* context);
  // Rebuilds the moving list from the selection and its dependants.
  void BuildListOfObjectsToMove(CGraphContext* context);
  // Orders the moving list so that each object follows those it depends on.
  void EnsureMovingOrder(CGraphContext* context);
  // The union of the moving objects' rectangles; all 0 when none moves.
  void GetSelectionRect(CGraphContext* context, RECT* rect);
  // Renumbers the other instances of an object about to be deleted; the
  // objects changed join `touched`. 1 when an order changed.
  int RemoveDuplicatedObject(CBaseGraph* object, CPtrList* touched);
  // Remembers the one selected object as caret owner and hides its caret.
  void DoHideCaret(CGraphContext* context);
  // Shows the caret owner's caret again while it is in the diagram.
  void DoShowCaret(CGraphContext* context);
  // Drops from the selection objects no longer in the diagram.
  void EnsureSelectList(CGraphContext* context);

  // Geometric editing: moving, resizing, duplicating, aligning, the rubber
  // band of a new link and the pictures of the clipboard.
  // Moves the selection by a drag step (p1 the cursor, p2 the step's start;
  // `firstPoint` on the drag's first step); may correct dx, dy and set
  // `adjusted`. 1 when moved or nothing to move, 0 when refused.
  int MoveObjects(CGraphContext* context, int& dx, int& dy, int firstPoint, POINT p1, POINT p2,
                  int& adjusted);
  // Resizes the only selected object by the diagram's resize handle; 1 when
  // the size changed.
  int SizeObject(CGraphContext* context, int& dx, int& dy, int& adjusted);
  // Makes a numbered copy of the object beside it; 1 when one was made.
  int DuplicateObject(CGraphContext* context, CBaseGraph* object);
  // Gives the object's other instances its name and specific information;
  // 1 when at least one was updated.
  int UpdateDuplicatedObjects(CGraphContext* context, CBaseGraph* object);
  // Aligns or equalises the selected objects (types 1 .. 14); 1 when done.
  int AlignSelectedObjects(CGraphContext* context, int type);
  // 1 when the alignment of that type applies to the selection.
  int CanAlignSelectedObjects(CGraphContext* context, int type);
  // Toggles the inverted rubber band of the link being drawn to `cursor`.
  void DrawTempLink(CGraphContext* context, CDC* dc, POINT cursor);
  // A bitmap of the selection (or of the whole diagram) that the caller
  // owns; null when nothing takes part.
  HBITMAP GetBitmapHandle(CGraphContext* context);
  // Records the same picture into a metafile described in `picture`; 1 when made.
  int GetMetafileDesc(CGraphContext* context, METAFILEPICT* picture);
  // The hit tests read the objects' rectangles from a list the diagram keeps
  // and ask an object for its hit code only within 40 units of its including
  // rectangle. Called when an object moved, changed its size or shape, or
  // joined or left the diagram (the library's setters and operations do), it
  // makes them read the objects again.
  void NoteGeometryChange() { ++m_nGeometryChanges; }

  // The object a click at p designates: a handle hit, else the topmost
  // object under p, else null.
  CBaseGraph* GetClickedObject(CGraphContext* context, POINT p);
  // The topmost object at p that a link or attached object may end on and
  // the document accepts; null when none.
  CBaseGraph* GetObjectBelowPoint(CGraphContext* context, POINT p, int anyObject);
  // The hit code at p that decides the cursor's shape.
  unsigned GetGlobalHitTestCode(CGraphContext* context, POINT p);
  // Paints the update rectangle (device units) of a view.
  void HandlePaint(CGraphContext* context, CDC* dc, RECT* update);
  // The page boundaries and the grid of a device rectangle.
  void PaintPages(CGraphContext* context, CDC* dc, RECT* rect);
  void PaintGrid(CGraphContext* context, CDC* dc, RECT* rect);
  // Whether drags draw the objects themselves instead of their outlines.
  int IsTrueDrawingAllowed(CGraphContext* context);
  // Draws or erases the moving objects in a drawing mode; `selection`
  // receives the selection rectangle, `clip` limits the drawing (logical).
  void DrawMovingObjects(CGraphContext* context, unsigned mode, RECT* selection, RECT* clip);
  // The page range of the diagram, before a print job.
  void InitPrint();
  // The number of sheets to print.
  int GetNumberOfPrintPages();
  // The diagram rectangle of a sheet, numbered from 1.
  void GetPrintPageRect(RECT* rect, unsigned page);
  // Prints a sheet, numbered from 1.
  void HandlePrint(CGraphContext* context, CDC* dc, unsigned page);
  // The page map in the bottom-right corner of a printed page.
  void PaintRules(CGraphContext* context, CDC* dc, RECT* pageRect, unsigned page);

  // Mouse and keyboard of a view (device points of its client area).
  // A press: selects, starts a move, resize, rubber band or tool drag; 0.
  int HandleLButtonDown(CGraphContext* context, unsigned keys, POINT p);
  // Advances the drag, or sets the cursor and the tool highlight; 0.
  int HandleMouseMove(CGraphContext* context, unsigned keys, POINT p);
  // Ends the drag; 1 when an object was created or a move or resize ended.
  int HandleLButtonUp(CGraphContext* context, unsigned keys, POINT p);
  // The clicked object's HandleMouse, or 0.
  int HandleLButtonDblClk(CGraphContext* context, unsigned keys, POINT p);
  // WM_RBUTTONDOWN, WM_RBUTTONUP and WM_RBUTTONDBLCLK: the clicked object's
  // HandleMouse, or 0 (a press on empty space returns to selection mode).
  int HandleRButton(CGraphContext* context, unsigned message, unsigned keys, POINT p);
  // WM_KEYDOWN, WM_KEYUP and WM_CHAR: the one selected object's HandleKeyboard, or 0.
  int HandleKeyboard(CGraphContext* context, unsigned message, unsigned key, unsigned repeat, unsigned flags);
  // Moves the links (modes 1 and 2: and attached objects) of one instance of
  // an element to the nearest instance; 1 when something changed, the area
  // in the context's refresh rectangle. Mode 0 keeps the object a candidate,
  // 2 records the changed objects in the open undo group.
  int DistributeLinks(CGraphContext* context, CBaseGraph* object, int mode);
  // 1 when the object is one of several instances of an element.
  int CanDistributeLinks(CGraphContext* context, CBaseGraph* object);

  // The first object of the list with that identifier and order, or null.
  CBaseGraph* FindObjectByIdentity(uint32_t id, uint32_t order);
  // While a set of records is read and the object list does not change:
  // FindObjectByIdentity answers from an index of the list (Begin builds it,
  // End drops it).
  void BeginIdentityIndex();
  void EndIdentityIndex();

  // Undo and redo: groups of COperation records (operation.h), oldest first.
  // Opens an undo group of the kind and records the objects it names.
  void RegisterOperation(CGraphContext* context, unsigned kind);
  // Appends a record of the object to the undo list; kind 0 a group head.
  void RegisterOneOperation(CBaseGraph* object, unsigned kind, int comments);
  // The same on the redo list.
  void RegisterOneRedoOperation(CBaseGraph* object, unsigned kind, int comments);
  // Replays the last undo group, recording a redo group.
  void UndoOperation(CGraphContext* context);
  // Replays the last redo group, recording an undo group.
  void RedoOperation(CGraphContext* context);
  // Destroys the last group of the undo list.
  void DeleteLastUndoOperation();
  // Destroys the last group of the redo list.
  void DeleteLastRedoOperation();
  // Empties the undo list, then the redo list.
  void FreeUndoList();
  // Empties the redo list.
  void FreeRedoList();
  // Writes the menu text of the next undo (kUndoTextSize bytes); 0 and "Undo" when none.
  int GetUndoString(CGraphContext* context, char* text);
  // Writes the menu text of the next redo; 0 and "Redo" when none.
  int GetRedoString(CGraphContext* context, char* text);

  // Editing commands of a view: scrolling, zoom, grid, deletion, menu
  // commands and the private clipboard text.
  // A horizontal or vertical scroll-bar message (SB_* code, thumb position).
  void HandleScrollHorz(CGraphContext* context, unsigned code, int position);
  void HandleScrollVert(CGraphContext* context, unsigned code, int position);
  // Scrolls the picture by a device distance (positive: right or down).
  void ScrollView(CGraphContext* context, int dx, int dy);
  // Recomputes the scroll ranges after the window was resized.
  void HandleNewSize(CGraphContext* context);
  // Zoom in per mille (kept in 20 .. 5000), or kZoomFit for the whole diagram.
  void SetZoomFactor(CGraphContext* context, unsigned zoom);
  // Grid step in 0.1 mm (0 none; negative snaps positions only).
  void SetGridValue(CGraphContext* context, int step);
  // Deletes the selection (cut non-zero: recorded as a cut); 1.
  int DeleteSelectedObjects(CGraphContext* context, int cut);
  // Passes a command to every selected object; the last result, 0 when none.
  int HandleMenuCommand(CGraphContext* context, unsigned id);
  // A new unlocked block of the private clipboard format with the objects on
  // the image; null when the document refuses or memory runs out.
  HGLOBAL GetSelectedObjectsDescription(CGraphContext* context);
  // Inserts the objects of the private clipboard format's block.
  void PasteObjects(CGraphContext* context);

  CGrBaseDoc* m_pDocument;
  uint32_t m_nNextObjectID;
  CPtrList m_ObjectList;
  int m_nDragState;
  int m_nCurrentOperation;
  unsigned m_nResizeHandle;
  POINT m_StartPoint;
  POINT m_PrevPoint;
  POINT m_CurrentPoint;
  int m_nPageWidth;
  int m_nPageHeight;
  int m_nFirstPageColumn;
  int m_nEndPageColumn;
  int m_nFirstPageRow;
  int m_nEndPageRow;
  int m_bPrinting;
  int m_bSeveralPages;
  int m_nPagesPerSheet;
  int m_nGridStep;
  int m_nUndoGroups;
  CPtrList m_UndoList;
  int m_nRedoMarker;
  CPtrList m_RedoList;
  CBaseGraph* m_pHilitedObject;
  CDefPos m_LinkStartPos;
  CBaseGraph* m_pLinkTarget;
  CDefPos m_LinkEndPos;
  CBaseGraph* m_pCaretOwner;
  int m_bRedrawOverlapped;
  int m_bSquareOverlap;
  HFONT* m_pDefaultFont;
  HBRUSH m_hDefaultBrush;
  HPEN m_hDefaultPen;
  COLORREF m_DefaultTextColor;
  COLORREF m_DefaultBkColor;
  DWORD m_nLastScrollTick;
  // Mouse drag: set at a move's first step until MoveObjects accepts one.
  int m_bFirstMoveStep = 0;

 private:
  struct IdentityIndex;
  IdentityIndex* m_pIdentityIndex = nullptr;
  // The hit tests' list of rectangles and the count of changes it follows.
  diagkit::HitAreas* m_pHitAreas = nullptr;
  uint64_t m_nGeometryChanges = 0;

  // Undo and redo: the replay under way (null when none). A deletion
  // replayed by an undo records what it takes with it (DeleteLinkedObjects)
  // into the redo list, else into the undo list.
  struct UndoReplay;
  friend class CBaseGraph;
  DIAGKIT_NO_EXPORT void RegisterDeletedDependant(CBaseGraph* object, unsigned kind);
  // The object's place in the object list, as the running replay saw it.
  DIAGKIT_NO_EXPORT int PlaceOf(CBaseGraph* object);
  UndoReplay* m_pUndoReplay = nullptr;
};
