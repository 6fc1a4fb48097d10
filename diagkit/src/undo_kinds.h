// The operation kinds of the undo and redo lists: which objects a kind
// records, the access right it needs, whether it keeps comments, its menu
// texts, and what its replay does.
#pragma once

namespace diagkit {

// The objects a new undo group records.
enum class RecordedObjects {
  kNone,
  kSelection,       // the selection, from its last object to its first
  kMovingList,      // the moving list, from its last object to its first
  kAllLastToFirst,  // the object list, from its tail
  kAllFirstToLast,  // the object list, from its head
};

struct OperationKind {
  const char* undoText;
  const char* redoText;
  RecordedObjects objects;
  // Access right an object needs to be recorded (0: none).
  unsigned right;
  // Whether records keep the objects' comments.
  bool comments;
};

// The table row of a kind.
OperationKind KindOf(unsigned kind);

// What replaying a record does, by direction.
enum class Replay {
  kNone,         // the group head
  kDelete,       // the object goes (with what depends on it)
  kCreate,       // the object is created again
  kDeleteAgain,  // redo of a deletion or a cut
  kGeometry,     // move, align, distribute links
  kResize,
  kGrid,  // grid step, then as a resize
  kComment,
  kDrawingOptions,
  kProperties,  // host kinds 13 .. 399
};

Replay UndoReplayOf(unsigned kind);
Replay RedoReplayOf(unsigned kind);

// Kinds above 12 are the host's own.
inline bool IsHostKind(unsigned kind) { return kind > 12; }

}  // namespace diagkit
