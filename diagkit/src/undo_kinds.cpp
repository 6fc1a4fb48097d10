// The table of operation kinds.
#include "undo_kinds.h"

#include <diagkit/base_graph.h>
#include <diagkit/operation.h>

namespace diagkit {

// Maps an operation kind to the data that drives recording and replay. KindOf gives the menu
// texts, the objects to record, the access right they need and whether comments are kept; the two
// replay functions choose what a record of that kind does in each direction. They settle the kinds
// that create or delete first, since those act in opposite ways for undo and redo, and leave the
// rest to one shared switch. No state is kept, so a kind gives the same answer at recording and at
// replay.
OperationKind KindOf(unsigned kind) {
  using R = RecordedObjects;
  switch (kind) {
    case kOperationGroupHead:
      return {"Undo", "Redo", R::kNone, 0, false};
    case kOperationCreate:
      return {"Undo create object", "Redo create object", R::kSelection, 0, false};
    case kOperationDelete:
      return {"Undo delete objects", "Redo delete objects", R::kMovingList, kRightDelete, true};
    case kOperationMove:
      return {"Undo move objects", "Redo move objects", R::kMovingList, kRightMove, false};
    case kOperationResize:
      return {"Undo resize object", "Redo resize object", R::kMovingList, kRightResize, false};
    case kOperationGrid:
      return {"Undo grid setting", "Redo grid setting", R::kAllLastToFirst, 0, false};
    case kOperationComment:
      return {"Undo change comment", "Redo change comment", R::kSelection, kRightComment, true};
    case kOperationDrawingOptions:
      return {"Undo", "Redo", R::kSelection, 0, false};
    case kOperationDuplicate:
      return {"Undo object duplication", "Redo object duplication", R::kSelection, 0, false};
    case kOperationAlign:
      // Aligning also moves what hangs on the objects aligned.
      return {"Undo align objects", "Redo align objects", R::kMovingList, 0, false};
    case kOperationDistributeLinks:
      return {"Undo distribute links", "Redo distribute links", R::kMovingList, 0, false};
    case kOperationCut:
      return {"Undo cut", "Redo cut", R::kMovingList, kRightDelete, true};
    case kOperationPaste:
      return {"Undo paste", "Redo paste", R::kSelection, 0, false};
    default:
      break;
  }
  // Kinds the switch does not name are sorted by rising upper bounds: 250 fails the first two
  // tests and gets the moving list with comments, while 400 and above fall through to the
  // selection.
  if (kind < 100) return {"Undo", "Redo", R::kSelection, 0, false};
  if (kind < 200) return {"Undo", "Redo", R::kSelection, 0, true};
  if (kind < 300) return {"Undo", "Redo", R::kMovingList, 0, true};
  if (kind < 400) return {"Undo", "Redo", R::kAllFirstToLast, 0, true};
  return {"Undo", "Redo", R::kSelection, 0, true};
}

namespace {

// The replay both directions share.
Replay CommonReplayOf(unsigned kind) {
  switch (kind) {
    case kOperationGroupHead:
      return Replay::kNone;
    case kOperationMove:
    case kOperationAlign:
    case kOperationDistributeLinks:
      return Replay::kGeometry;
    case kOperationResize:
      return Replay::kResize;
    case kOperationGrid:
      return Replay::kGrid;
    case kOperationComment:
      return Replay::kComment;
    case kOperationDrawingOptions:
      return Replay::kDrawingOptions;
    default:
      return Replay::kProperties;
  }
}

bool CreatesAndDeletes(unsigned kind) {
  return kind == kOperationCreate || kind == kOperationDuplicate || kind == kOperationPaste ||
         (kind >= 400 && kind < 500);
}

}  // namespace

Replay UndoReplayOf(unsigned kind) {
  // Kind 450 stands for a creation, so undo deletes its object and redo creates it; from 500 up it
  // is the other way round.
  if (CreatesAndDeletes(kind)) return Replay::kDelete;
  if (kind == kOperationDelete || kind == kOperationCut || kind >= 500) return Replay::kCreate;
  return CommonReplayOf(kind);
}

Replay RedoReplayOf(unsigned kind) {
  if (CreatesAndDeletes(kind)) return Replay::kCreate;
  if (kind >= 500) return Replay::kDelete;
  // The built-in deletion and cut get their own redo, which can leave a dependant to go with the
  // object it hangs on.
  if (kind == kOperationDelete || kind == kOperationCut) return Replay::kDeleteAgain;
  return CommonReplayOf(kind);
}

}  // namespace diagkit
