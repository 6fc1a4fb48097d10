// Metafiles: a recording DC keeps the drawing calls made on it, each with
// its record number and arguments, and plays them back on another DC in
// that DC's own mapping.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "dc.h"

namespace wingdi {

struct RecordedCall {
  WORD function = 0;
  std::vector<WORD> params;
  std::function<void(HDC target)> play;
};

struct MetafileRecord {
  std::vector<RecordedCall> calls;
};

struct Metafile : Object {
  Metafile() : Object(Kind::Metafile) {}
  std::vector<RecordedCall> calls;
};

void RecordCall(DeviceContext& dc, WORD function, std::vector<WORD> params, std::function<void(HDC)> play);
// Records the selection of an object by a copy of its creation values.
void RecordSelect(DeviceContext& dc, HGDIOBJ object);

// Record arguments: integers one word each, then 32-bit values two words
// each (low word first).
std::vector<WORD> Words(std::initializer_list<int> values, std::initializer_list<DWORD> longs = {});
std::vector<WORD> PointWords(const std::vector<POINT>& points);
std::vector<WORD> TextOutWords(int x, int y, UINT options, const RECT* rect, const std::string& text);
std::vector<WORD> FontWords(const LOGFONT& font);

}  // namespace wingdi
