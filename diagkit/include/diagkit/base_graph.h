// CBaseGraph: the abstract diagram object. Every box, text, link and
// attached object of a diagram derives from it, lives in one CGraphList and
// is drawn, hit-tested, moved, linked, commented and written as text through
// its virtual operations, whose defaults host classes override.
// Coordinates are 0.1 mm at zoom 1000, within -30000 .. 30000.
#pragma once

#include <diagkit/diagkit_export.h>
#include <mfc/collections.h>
#include <mfc/dc.h>
#include <mfc/object.h>
#include <mfc/string.h>
#include <win/gdi.h>
#include <win/types.h>

#include <cstdint>

class CGraphContext;
class CGraphList;

// Access rights (GetAccessRights).
constexpr unsigned kRightMove = 0x01;
constexpr unsigned kRightResize = 0x02;
constexpr unsigned kRightFindBelow = 0x04;
constexpr unsigned kRightDelete = 0x08;
constexpr unsigned kRightComment = 0x10;
constexpr unsigned kRightText = 0x20;
constexpr unsigned kAllRights = 0x3F;

// Handle mask bits of a box: corners, then the middles of the sides.
constexpr int kHandleTopLeft = 0x10;
constexpr int kHandleTopRight = 0x20;
constexpr int kHandleBottomLeft = 0x40;
constexpr int kHandleBottomRight = 0x80;
constexpr int kHandleTop = 0x04;
constexpr int kHandleBottom = 0x08;
constexpr int kHandleLeft = 0x01;
constexpr int kHandleRight = 0x02;

// Most break points of a link.
constexpr int kMaxBreakPoints = 16;
// Size of a buffer that holds any break-point text GetSelectPointList writes.
constexpr int kSelectPointTextSize = 16 * 24 + 16;
// Longest comment kept when a record is read.
constexpr int kMaxReadComment = 4105;

// Comment record bytes: line feed, carriage return, semicolon, end of a comment.
constexpr unsigned char kCommentLf = 0xAC;
constexpr unsigned char kCommentCr = 0xAB;
constexpr unsigned char kCommentSemicolon = 0xAA;
constexpr unsigned char kCommentEnd = 0xAD;

class DIAGKIT_EXPORT CBaseGraph : public CObject {
 public:
  // The defaults of a new object of `graphList`, which gives it its next
  // identifier, font, pen, brush and colours. `text` is for subclasses.
  CBaseGraph(CGraphList* graphList, char* text);
  CBaseGraph(const CBaseGraph&) = delete;
  CBaseGraph& operator=(const CBaseGraph&) = delete;
  // Frees the name, detaches the object, frees the comments and the lists.
  ~CBaseGraph() override;

  virtual void SetObjectID(uint32_t id);
  virtual uint32_t GetObjectID();
  virtual void SetObjectOrder(uint32_t order);
  virtual uint32_t GetObjectOrder();
  // Keeps a copy of the name (null: no name).
  virtual void SetObjectName(char* name);
  // Copies at most size - 1 characters of the name into `out`, ended.
  virtual void GetObjectName(char* out, int size);
  // Takes font, pen and brush from their text forms.
  virtual void SetGDIObjects(char* font, char* pen, char* brush);
  // Writes the three text forms (kGdiTextSize bytes each); no brush is "NULL".
  virtual void GetGDIObjects(char* font, char* pen, char* brush);
  virtual void SetColorParameters(COLORREF textColor, COLORREF bkColor, int bkMode);
  virtual void GetColorParameters(COLORREF* textColor, COLORREF* bkColor, int* bkMode);
  virtual void SetDrawingOptions(int shadow, int rounded);
  virtual void GetDrawingOptions(int* shadow, int* rounded);
  // Places a new object drawn by the user in `rect`, draws and selects it.
  virtual void InitObject(CGraphContext* context, RECT* rect);
  // Appends the object to its diagram's object list.
  virtual void AddToGraphList();
  // Takes the object out of the object list and of the context's selection.
  virtual void RemoveFromGraphList(CGraphContext* context);
  // Links: binds the link between two objects. Nothing here.
  virtual void AttachToTwoObjects(CBaseGraph* first, CBaseGraph* second);
  // Attached objects: sets the owner. Nothing here.
  virtual void AttachToOneObject(CBaseGraph* owner);
  // Deletes every link and attached object that depends on the object;
  // 0 when one of them could not be deleted.
  virtual int DeleteLinkedObjects(CGraphContext* context, CPtrList* touched, int undoKind);
  // 1 when the object is in the moving list (a link: with both ends).
  virtual int IsAbsolutelyMoving(CGraphContext* context);
  // 1 when the object moves with the current drag.
  virtual int IsMoving(CGraphContext* context, int loose);
  // 1 when the object is part of the moving image.
  virtual int IsOnImage(CGraphContext* context);
  virtual POINT GetPosition();
  virtual void SetPosition(POINT position);
  virtual POINT GetSize();
  virtual void SetSize(POINT size);
  // Drops the break points.
  virtual void SetDefaultShape();
  // The point-drag protocol (1 press, 2 drag, 3 release, 4 objects moved). Nothing here.
  virtual void SetSelPos(CGraphContext* context, POINT p, int mode);
  // Toggles the selection handles (inverting: a second call removes them).
  virtual void DrawSelection(CGraphContext* context, CDC* dc);
  // Toggles the highlight of the object under the link or attach tool.
  virtual void DrawHiliting(CGraphContext* context, CDC* dc);
  // Unbinds the object from its links, attached objects, linked objects and owner.
  virtual void DetachObject();
  virtual int IsRelativeObject() = 0;
  virtual int IsSquareRelativeObject();
  virtual int IsAttachedObject();
  virtual POINT GetFirstPoint();
  virtual POINT GetSecondPoint();
  virtual void GetSelfLinkPoints(POINT* p1, POINT* p2, POINT* p3);
  // Corrects a move asked for in place; unchanged here.
  virtual void AcceptMove(int& dx, int& dy);
  // Corrects a resize of the sides of `handle` in place; unchanged here.
  virtual void AcceptSize(int& dx, int& dy, int handle);
  virtual int GetDistanceFromPoint(POINT p) = 0;
  virtual void GetIncludingRect(RECT* rect) = 0;
  virtual POINT GetCenterPoint() = 0;
  virtual int IsObjectInRect(RECT* rect) = 0;
  virtual int IsThisObjectSizeable() = 0;
  virtual int IsThisObjectMoveable();
  // 1 when the object is drawn from its cached metafile.
  virtual int UseMainMetaFile() = 0;
  // 0 outside, 1 on the object, 2 .. 99 on a handle, 100 and up the subclass's areas.
  virtual unsigned GetHitTestCode(CGraphContext* context, POINT p) = 0;
  virtual int AcceptLinks();
  virtual int AcceptSelfLinks();
  // 1 when break points may be added to a link.
  virtual int IsMultipleSelectionAvailable();
  // Writes the break-point text "n,x1,y1,..." (kSelectPointTextSize bytes); "0" for non-links.
  virtual void GetSelectPointList(char* out);
  // Reads a break-point text (at most 16 points, a negative count as 0).
  virtual void SetSelectPointList(char* text);
  virtual unsigned GetAccessRights();
  // Edits a comment in the comment dialog.
  virtual void HandleComment(CGraphContext* context, unsigned index, int readOnly, char* title);
  // The comment (index 0 or 1, -1 both) in the record encoding; a new heap
  // text (new[]) that the caller frees.
  virtual char* GetCommentString(int index);
  // Reads comments in the record encoding.
  virtual void SetCommentString(int index, char* text);
  // Draws the object around the current origin (links at absolute coordinates).
  virtual void DrawInDC(CGraphContext* context, CDC* dc, unsigned mode, int dx, int dy) = 0;
  virtual unsigned GetObjectType() = 0;
  virtual int HandleCommand(CGraphContext* context, unsigned command, int value);
  virtual int HandleMouse(CGraphContext* context, unsigned message, int value);
  virtual int HandleClick(CGraphContext* context, unsigned message, unsigned keys, POINT p);
  virtual int HandleKeyboard(CGraphContext* context, unsigned message, unsigned key, unsigned repeat,
                             unsigned flags);
  // The host's specific information, a heap text (new[]) the caller frees, or null.
  virtual char* GetSpecificInfo();
  virtual void SetSpecificInfo(char* info);
  virtual void DoHideCaret(CGraphContext* context);
  virtual void DoShowCaret(CGraphContext* context);
  // The object record.
  virtual void GetSerializedString(CString& out);
  // Reads the object record.
  virtual void SetSerializedString(CString& text, int mode);
  // Called on a copy after duplication with the object copied. Nothing here.
  virtual void UpdateDuplicate(CBaseGraph* original);

  // Records the object's drawing into its metafile (objects drawn from one).
  void PrepareDrawing(CGraphContext* context);
  // Draws the object into a DC in the zoom mapping.
  void DrawThisObject(CGraphContext* context, CDC* dc, unsigned mode);
  // The square of +-10 around a handle point.
  void GetSelPointRect(CGraphContext* context, RECT* rect, POINT p);
  // Draws one handle at the current origin.
  void DrawSelPoint(CGraphContext* context, CDC* dc, POINT p);
  // Appends every link and attached object that depends on the object, once.
  void AddChildsToList(CPtrList& list);

  // Break point i (1 .. 16).
  POINT& BreakPoint(int i) { return m_BreakPoints[i - 1]; }

  CBaseGraph* m_pFirstObject;
  CBaseGraph* m_pSecondObject;
  CPtrList m_LinkList;
  CBaseGraph* m_pOwner;
  CPtrList m_AttachedList;
  int m_nBreakPoints;
  int m_nPicked;
  POINT m_BreakPoints[kMaxBreakPoints];
  char* m_pComments[2];
  int m_nHandleMask;
  uint32_t m_nObjectID;
  uint32_t m_nObjectOrder;
  char* m_pName;
  int m_x;
  int m_y;
  HFONT* m_pFont;
  HPEN m_hPen;
  HBRUSH m_hBrush;
  HMETAFILE m_hMetaFile;
  COLORREF m_TextColor;
  COLORREF m_BkColor;
  int m_nBkMode;
  int m_bShadow;
  int m_bRounded;
  int m_cx;
  int m_cy;
  CGraphList* m_pGraphList;
  int m_nMinWidth;
  int m_nMinHeight;
  int m_nMaxWidth;
  int m_nMaxHeight;
  int m_nDefaultWidth;
  int m_nDefaultHeight;
};

// Link bookkeeping object of the class library's collections; holds nothing.
class DIAGKIT_EXPORT CObjLinks : public CObject {
 public:
  CObjLinks();
  ~CObjLinks() override;
};
