// What the text objects share: their text as specific information, the
// text area of their hit test and the set-up of their handler.
#pragma once

#include <diagkit/base_graph.h>
#include <diagkit/text_handler.h>

namespace diagkit {

// Gives the handler its object and the object's font and colours.
void InitTextHandler(CTextHandler& handler, CBaseGraph* object);
// A copy of the handler's text (new[]), null when it is empty.
char* CopyOfText(CTextHandler& handler);
// The handler's text becomes a copy of `text` (null: empty).
void TakeText(CTextHandler& handler, char* text);
// 101 for a point of the object's text area when the base code is 1.
unsigned TextHitCode(CBaseGraph* object, unsigned baseCode, POINT p);
// The text rectangle inside a text object of that size.
RECT TextArea(POINT size);

}  // namespace diagkit
