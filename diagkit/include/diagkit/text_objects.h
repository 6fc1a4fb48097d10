// The library's concrete diagram objects: a box (CSimpleRect), a free text
// (CSimpleText), a text attached to another object (CAttachedText) and a
// static centred label attached to another object (CAttachedStatic). The
// text objects hold, draw and edit their text in a CTextHandler; their
// specific information is that text.
#pragma once

#include <diagkit/absolute_graph.h>
#include <diagkit/diagkit_export.h>
#include <diagkit/text_handler.h>

// Type numbers of the library's objects.
constexpr unsigned kTypeSimpleText = 1001;
constexpr unsigned kTypeSimpleRect = 1002;
constexpr unsigned kTypeAttachedText = 1003;
constexpr unsigned kTypeAttachedStatic = 1004;

// Hit code of a text object's text area.
constexpr unsigned kHitText = 101;

class DIAGKIT_EXPORT CSimpleText : public CAbsoluteGraph {
 public:
  // A free text holding `text` (null: empty).
  CSimpleText(CGraphList* graphList, char* text);
  ~CSimpleText() override;

  // Sets the size and the text rectangle (50, 20, width - 20, height - 20).
  void SetSize(POINT size) override;
  int UseMainMetaFile() override;
  // 101 inside the text area, else the box's code.
  unsigned GetHitTestCode(CGraphContext* context, POINT p) override;
  void DrawInDC(CGraphContext* context, CDC* dc, unsigned mode, int dx, int dy) override;
  unsigned GetObjectType() override;
  // A left button press places the caret; 1.
  int HandleClick(CGraphContext* context, unsigned message, unsigned keys, POINT p) override;
  // Keys edit the text; 1.
  int HandleKeyboard(CGraphContext* context, unsigned message, unsigned key, unsigned repeat,
                     unsigned flags) override;
  // A copy of the text (new[]), null when it is empty.
  char* GetSpecificInfo() override;
  void SetSpecificInfo(char* info) override;
  void DoHideCaret(CGraphContext* context) override;
  void DoShowCaret(CGraphContext* context) override;

  CTextHandler m_TextHandler;
};

class DIAGKIT_EXPORT CSimpleRect : public CAbsoluteGraph {
 public:
  CSimpleRect(CGraphList* graphList, char* text);
  ~CSimpleRect() override;

  int UseMainMetaFile() override;
  // The box in its pen and brush, with its shadow and rounded corners.
  void DrawInDC(CGraphContext* context, CDC* dc, unsigned mode, int dx, int dy) override;
  unsigned GetObjectType() override;
};

class DIAGKIT_EXPORT CAttachedText : public CAttachedGraph {
 public:
  CAttachedText(CGraphList* graphList, char* text);
  ~CAttachedText() override;

  void SetSize(POINT size) override;
  int UseMainMetaFile() override;
  unsigned GetHitTestCode(CGraphContext* context, POINT p) override;
  void DrawInDC(CGraphContext* context, CDC* dc, unsigned mode, int dx, int dy) override;
  unsigned GetObjectType() override;
  int HandleClick(CGraphContext* context, unsigned message, unsigned keys, POINT p) override;
  int HandleKeyboard(CGraphContext* context, unsigned message, unsigned key, unsigned repeat,
                     unsigned flags) override;
  char* GetSpecificInfo() override;
  void SetSpecificInfo(char* info) override;
  void DoHideCaret(CGraphContext* context) override;
  void DoShowCaret(CGraphContext* context) override;

  CTextHandler m_TextHandler;
};

class DIAGKIT_EXPORT CAttachedStatic : public CAttachedGraph {
 public:
  CAttachedStatic(CGraphList* graphList, char* text);
  ~CAttachedStatic() override;

  // Sets the size and the text rectangle (0, 0, width, height).
  void SetSize(POINT size) override;
  int IsThisObjectSizeable() override;
  int UseMainMetaFile() override;
  // The centred text; the moving image only when the label itself is dragged.
  void DrawInDC(CGraphContext* context, CDC* dc, unsigned mode, int dx, int dy) override;
  unsigned GetObjectType() override;
  char* GetSpecificInfo() override;
  void SetSpecificInfo(char* info) override;

  CTextHandler m_TextHandler;
};
