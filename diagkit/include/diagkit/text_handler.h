// CTextHandler: the text of a diagram object edited in place. It draws the
// lines (separated by CR) inside a rectangle of the object, left-aligned,
// right-aligned or centred, keeps a caret position, turns key messages into
// edits and caret moves and places the caret from a click. Lines never
// wrap: one that does not fit is cut.
#pragma once

#include <diagkit/diagkit_export.h>
#include <mfc/dc.h>
#include <mfc/string.h>
#include <win/gdi.h>
#include <win/geometry.h>

class CBaseGraph;
class CGraphContext;

// Mode bits of a text handler.
constexpr unsigned kTextRight = 2;
constexpr unsigned kTextCentred = 4;
constexpr unsigned kTextMultiLine = 8;

class DIAGKIT_EXPORT CTextHandler {
 public:
  // Empty text in the system font, black on the window colour, transparent,
  // multi-line, left-aligned.
  CTextHandler();
  CTextHandler(const CTextHandler& other);
  CTextHandler& operator=(const CTextHandler& other);
  // Frees the tab stops.
  virtual ~CTextHandler();

  // Edits the text or moves the caret for WM_KEYDOWN and WM_CHAR.
  virtual void InKey(CGraphContext* context, unsigned message, unsigned key, unsigned repeat, unsigned flags);
  // Draws the text in a drawing mode (mode 7: moved by dx, dy) at the DC's origin.
  virtual void Draw(CGraphContext* context, CDC* dc, int mode, int dx, int dy);
  // Places the caret at a point in device units of the view.
  virtual void MouseClick(CGraphContext* context, POINT p);

  // Sets the owning object.
  void Init(CBaseGraph* object);
  // Sets the font cell, colours and background mode (1 transparent, 2 opaque).
  void SetDrawing(HFONT* font, COLORREF textColor, COLORREF bkColor, int bkMode);
  void SetMode(unsigned mode);
  void SetRect(RECT* rect);
  void GetRect(RECT* rect);
  // Keeps a copy of the tab stops for the host (0 or null: none).
  void SetTabStops(int count, int* stops);
  // 1 + the number of line breaks.
  int GetLineCount();
  // 1 + the number of line breaks before the caret.
  int GetCurrentLine();
  // Line n (from 1) without its break; the index of its first character.
  // Beyond the lines: the whole text and 0.
  int GetTextLine(CString& out, int n);
  // Places the caret (hide 0) or removes it (hide 1).
  void SetCaretPosition(CGraphContext* context, int hide);
  // Draws the text on the view's window at the object's position.
  void Redraw(CGraphContext* context);

  CString m_Text;
  CBaseGraph* m_pObject;
  HFONT* m_pFont;
  COLORREF m_TextColor;
  COLORREF m_BkColor;
  int m_nBkMode;
  RECT m_Rect;
  int m_nCaret;
  unsigned m_nMode;
  int m_bCaretShown;
  int m_nTabStops;
  int* m_pTabStops;
};
