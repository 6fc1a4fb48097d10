// The text objects: a free text, an attached text and an attached static
// label, each drawing and editing its text through a text handler.
#include <diagkit/graph_list.h>
#include <diagkit/text_objects.h>
#include <win/user.h>

#include <cstring>

#include "text_object_parts.h"

namespace diagkit {

// Gives diagram objects a text that lives in a CTextHandler, to which they pass drawing, clicks,
// keys and caret calls. The handler copies the object's colours and font pointer once, so this
// set-up runs after the base constructor, and a later change on the object needs another call.
// Each SetSize also has to pass the handler its new rectangle, since the text is drawn and clicked
// inside it. The free and the attached text share the same margins; the static label uses its
// whole area.
void InitTextHandler(CTextHandler& handler, CBaseGraph* object) {
  handler.Init(object);
  handler.SetDrawing(object->m_pFont, object->m_TextColor, object->m_BkColor, object->m_nBkMode);
}

// The caller owns the copy and frees it with delete[]; length + 1 takes the closing zero along.
char* CopyOfText(CTextHandler& handler) {
  if (handler.m_Text.IsEmpty()) return nullptr;
  const int length = handler.m_Text.GetLength();
  char* copy = new char[length + 1];
  std::memcpy(copy, static_cast<const char*>(handler.m_Text), length + 1);
  return copy;
}

// Taking null as empty lets a result of CopyOfText be handed back as it is.
void TakeText(CTextHandler& handler, char* text) { handler.m_Text = text ? text : ""; }

unsigned TextHitCode(CBaseGraph* object, unsigned baseCode, POINT p) {
  if (baseCode != 1) return baseCode;
  RECT r{};
  object->GetIncludingRect(&r);
  // The margins must match TextArea. An object at 100..400 by 100..200 gives 150..380 by 120..180;
  // PtInRect leaves out the right and bottom edges, so x = 380 keeps code 1. An object 70 wide or
  // less has no text area.
  const RECT area{r.left + 50, r.top + 20, r.right - 20, r.bottom - 20};
  return PtInRect(&area, p) ? 101 : baseCode;
}

RECT TextArea(POINT size) { return RECT{50, 20, size.x - 20, size.y - 20}; }

}  // namespace diagkit

namespace {

constexpr unsigned kLeftButtonDown = 0x0201;

}  // namespace

CSimpleText::CSimpleText(CGraphList* graphList, char* text) : CAbsoluteGraph(graphList, text) {
  // At a width of 150 the margins of 50 and 20 leave 80 units for the text.
  m_nMinWidth = 150;
  m_nDefaultWidth = 500;
  diagkit::InitTextHandler(m_TextHandler, this);
  // Naming the class makes plain which version runs, since a constructor does not reach an
  // override in a derived class.
  CSimpleText::SetSpecificInfo(text);
}

CSimpleText::~CSimpleText() = default;

void CSimpleText::SetSize(POINT size) {
  CAbsoluteGraph::SetSize(size);
  // The area follows from the size passed in, not from one read back from the object.
  RECT area = diagkit::TextArea(size);
  m_TextHandler.SetRect(&area);
}

int CSimpleText::UseMainMetaFile() { return 0; }

unsigned CSimpleText::GetHitTestCode(CGraphContext* context, POINT p) {
  return diagkit::TextHitCode(this, CAbsoluteGraph::GetHitTestCode(context, p), p);
}

void CSimpleText::DrawInDC(CGraphContext* context, CDC* dc, unsigned mode, int dx, int dy) {
  m_TextHandler.Draw(context, dc, static_cast<int>(mode), dx, dy);
}

unsigned CSimpleText::GetObjectType() { return kTypeSimpleText; }

// Only a press of the left button moves the caret, but the result is 1 for every message.
int CSimpleText::HandleClick(CGraphContext* context, unsigned message, unsigned, POINT p) {
  if (message == kLeftButtonDown) m_TextHandler.MouseClick(context, p);
  return 1;
}

// Returns 1 even for keys that InKey ignores or refuses.
int CSimpleText::HandleKeyboard(CGraphContext* context, unsigned message, unsigned key, unsigned repeat,
                                unsigned flags) {
  m_TextHandler.InKey(context, message, key, repeat, flags);
  return 1;
}

char* CSimpleText::GetSpecificInfo() { return diagkit::CopyOfText(m_TextHandler); }
void CSimpleText::SetSpecificInfo(char* info) { diagkit::TakeText(m_TextHandler, info); }
// The second argument means hide, so 1 removes the caret and 0 places it again from the stored
// offset.
void CSimpleText::DoHideCaret(CGraphContext* context) { m_TextHandler.SetCaretPosition(context, 1); }
void CSimpleText::DoShowCaret(CGraphContext* context) { m_TextHandler.SetCaretPosition(context, 0); }

CAttachedText::CAttachedText(CGraphList* graphList, char* text) : CAttachedGraph(graphList, text) {
  m_nMinWidth = 150;
  m_nDefaultWidth = 500;
  diagkit::InitTextHandler(m_TextHandler, this);
  CAttachedText::SetSpecificInfo(text);
}

CAttachedText::~CAttachedText() = default;

// The handler's rectangle is relative to the object, so it changes with the size and not with a
// move.
void CAttachedText::SetSize(POINT size) {
  CAttachedGraph::SetSize(size);
  RECT area = diagkit::TextArea(size);
  m_TextHandler.SetRect(&area);
}

int CAttachedText::UseMainMetaFile() { return 0; }

unsigned CAttachedText::GetHitTestCode(CGraphContext* context, POINT p) {
  return diagkit::TextHitCode(this, CAttachedGraph::GetHitTestCode(context, p), p);
}

void CAttachedText::DrawInDC(CGraphContext* context, CDC* dc, unsigned mode, int dx, int dy) {
  m_TextHandler.Draw(context, dc, static_cast<int>(mode), dx, dy);
}

unsigned CAttachedText::GetObjectType() { return kTypeAttachedText; }

int CAttachedText::HandleClick(CGraphContext* context, unsigned message, unsigned, POINT p) {
  if (message == kLeftButtonDown) m_TextHandler.MouseClick(context, p);
  return 1;
}

int CAttachedText::HandleKeyboard(CGraphContext* context, unsigned message, unsigned key, unsigned repeat,
                                  unsigned flags) {
  m_TextHandler.InKey(context, message, key, repeat, flags);
  return 1;
}

char* CAttachedText::GetSpecificInfo() { return diagkit::CopyOfText(m_TextHandler); }
void CAttachedText::SetSpecificInfo(char* info) { diagkit::TakeText(m_TextHandler, info); }
void CAttachedText::DoHideCaret(CGraphContext* context) { m_TextHandler.SetCaretPosition(context, 1); }
void CAttachedText::DoShowCaret(CGraphContext* context) { m_TextHandler.SetCaretPosition(context, 0); }

CAttachedStatic::CAttachedStatic(CGraphList* graphList, char* text) : CAttachedGraph(graphList, text) {
  m_nMinWidth = 40;
  m_nMinHeight = 40;
  diagkit::InitTextHandler(m_TextHandler, this);
  // SetMode replaces the handler's initial kTextMultiLine rather than adding to it; Draw still
  // splits the text at '\r'.
  m_TextHandler.SetMode(kTextCentred);
  CAttachedStatic::SetSpecificInfo(text);
}

CAttachedStatic::~CAttachedStatic() = default;

void CAttachedStatic::SetSize(POINT size) {
  CAttachedGraph::SetSize(size);
  // There are no margins here, unlike in TextArea.
  RECT area{0, 0, size.x, size.y};
  m_TextHandler.SetRect(&area);
}

int CAttachedStatic::IsThisObjectSizeable() { return 0; }
int CAttachedStatic::UseMainMetaFile() { return 0; }

void CAttachedStatic::DrawInDC(CGraphContext* context, CDC* dc, unsigned mode, int dx, int dy) {
  // In the outline modes only the label at the head of the selection is drawn, so other labels
  // show no outline. The list is checked for being empty before GetHead, which needs an element;
  // without a context nothing is drawn in these modes.
  if (mode == 3 || mode == 4) {
    const bool dragged =
        context && !context->m_SelectList.IsEmpty() && context->m_SelectList.GetHead() == this;
    if (!dragged) return;
  }
  m_TextHandler.Draw(context, dc, static_cast<int>(mode), dx, dy);
}

unsigned CAttachedStatic::GetObjectType() { return kTypeAttachedStatic; }
char* CAttachedStatic::GetSpecificInfo() { return diagkit::CopyOfText(m_TextHandler); }
void CAttachedStatic::SetSpecificInfo(char* info) { diagkit::TakeText(m_TextHandler, info); }
