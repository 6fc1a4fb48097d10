// Metafiles: a recording DC keeps the drawing calls made on it and plays
// them back on another DC in that DC's own mapping.
#pragma once

#include <functional>
#include <vector>

#include "dc.h"

namespace wingdi {

using RecordedCall = std::function<void(HDC target)>;

struct MetafileRecord {
  std::vector<RecordedCall> calls;
};

struct Metafile : Object {
  Metafile() : Object(Kind::Metafile) {}
  std::vector<RecordedCall> calls;
};

void RecordCall(DeviceContext& dc, RecordedCall call);
// Records the selection of an object by a copy of its creation values.
void RecordSelect(DeviceContext& dc, HGDIOBJ object);

}  // namespace wingdi
