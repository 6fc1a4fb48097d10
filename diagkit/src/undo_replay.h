// The state of one undo or redo replay of a diagram: the direction, the
// place and identity it knows each object by, and the objects it touched,
// numbered again, created or deleted.
#pragma once

#include <diagkit/graph_list.h>
#include <diagkit/operation.h>

#include <cstdint>
#include <map>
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

  // What the replay knows of an object: its place in the object list and
  // its identity in the state where every object of the group exists (for
  // a replay that deletes, the state it began in; for one that creates,
  // the state it ends in). Records made while replaying name objects so.
  struct Known {
    int place;
    uint32_t id;
    uint32_t order;
  };
  std::unordered_map<CBaseGraph*, Known> known;
  // Writes the record's identities as the replay knows them.
  void Express(COperation* record, CBaseGraph* object);

 private:
  void Replay(COperation* record);
  void ReplayDeleteAgain(COperation* record);
  void ReplayCreate(COperation* record);
  void ReplayGeometry(COperation* record);
  void ReplayProperties(COperation* record);
  // Appends a record of the object to the other list.
  void Record(CBaseGraph* object, unsigned kind, int comments);
  // The object the record names: the one this replay's deletions renumbered
  // from that identity (null when they deleted it), else the first with it.
  CBaseGraph* Find(const COperation* record);
  // Deletes the object with what depends on it, recording under `kind` unless 0.
  void Delete(CBaseGraph* object, unsigned kind);
  // Creates the record's object again; null when the document made none.
  CBaseGraph* CreateAgain(COperation* record);
  // Binds a link or attached object again to the recorded ends or owner;
  // false when they are not all in the diagram.
  bool Reattach(CBaseGraph* object, const COperation* record);
  // Numbers the other instances of a created object's element around the
  // orders of the instances created again.
  void RenumberInstances(CBaseGraph* created);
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
  // Identities whose object this replay's deletions renumbered (the object
  // now) or deleted (null).
  std::map<std::pair<uint32_t, uint32_t>, CBaseGraph*> moved_;
  bool deleted_ = false;
  // The head of the group recorded into the other list.
  COperation* head_ = nullptr;
};
