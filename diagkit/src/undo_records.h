// Filling one undo or redo record from an object.
#pragma once

#include <mfc/collections.h>

class CBaseGraph;

namespace diagkit {

// Appends a record of the object to `list` under the kind (kind 0: a group
// head, no object); `place` is the object's place in the object list.
void RecordObject(CPtrList& list, CBaseGraph* object, unsigned kind, int comments, int place);

}  // namespace diagkit
