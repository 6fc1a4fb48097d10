// The state of one undo or redo replay of a diagram: the direction, the
// places objects had when it began, and the objects it touched, numbered
// again or created.
#pragma once

#include <diagkit/graph_list.h>
#include <diagkit/operation.h>

#include <unordered_map>
#include <utility>
#include <vector>

struct DIAGKIT_NO_EXPORT CGraphList::UndoReplay {
  // A replay of the last group of the undo list (undo) or the redo list.
  UndoReplay(CGraphList& diagram, CGraphContext* context, bool undo);
  UndoReplay(const UndoReplay&) = delete;
  UndoReplay& operator=(const UndoReplay&) = delete;
  // Replays the group, recording into the other list.
  void Run();

  CGraphList& diagram;
  CGraphContext* context;
  const bool undo;
  // Places in the object list when the replay began, and those of the
  // objects it created (where they go when it ends).
  std::unordered_map<CBaseGraph*, int> places;

 private:
  void Replay(COperation* record);
  void ReplayDeleteAgain(COperation* record);
  void ReplayCreate(COperation* record);
  void ReplayGeometry(COperation* record);
  void ReplayProperties(COperation* record);
  // Appends a record of the object to the other list.
  void Record(CBaseGraph* object, unsigned kind, int comments);
  // The first object with the record's identity, or null.
  CBaseGraph* Find(const COperation* record);
  // Deletes the object with what depends on it, recording under `kind` unless 0.
  void Delete(CBaseGraph* object, unsigned kind);
  // Creates the record's object again; null when the document made none.
  CBaseGraph* CreateAgain(COperation* record);
  // Binds a link or attached object again to the recorded ends or owner;
  // false when they are not all in the diagram.
  bool Reattach(CBaseGraph* object, const COperation* record);
  // Frees the record's order among the objects sharing its identifier.
  void FreeOrder(const COperation* record, CBaseGraph* created);
  void RestoreGeometry(CBaseGraph* object, const COperation* record);
  void RestoreAnchors(CBaseGraph* object, const COperation* record);
  // Moves the record's comments to the object.
  void TakeComments(CBaseGraph* object, COperation* record);
  // Puts the objects created again back at their places in the object list.
  void PlaceCreatedObjects();

  CPtrList& source_;
  CPtrList touched_;
  CPtrList restored_;
  std::vector<std::pair<CBaseGraph*, int>> created_;
  bool deleted_ = false;
};
