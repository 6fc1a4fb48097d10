// Pasting the private clipboard block: placement at the window's corner,
// the undo groups, the document's hooks, the identities the paste flags
// give, the skip rules, and blocks that are damaged or not of the format
// (read only within the block: the suite runs under AddressSanitizer).
#include <diagkit/operation.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "clipboard_fixture.h"

namespace diagkit_test {
namespace {

// Puts the bytes on the clipboard as a block of exactly their size (with a
// terminating zero when asked).
void PutBlock(HWND owner, const std::string& bytes, bool terminated = true) {
  const size_t size = bytes.size() + (terminated ? 1 : 0);
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, size);
  ASSERT_NE(block, nullptr);
  auto* data = static_cast<char*>(GlobalLock(block));
  std::memcpy(data, bytes.data(), bytes.size());
  if (terminated) data[bytes.size()] = '\0';
  GlobalUnlock(block);
  ASSERT_TRUE(OpenClipboard(owner));
  EmptyClipboard();
  ASSERT_NE(SetClipboardData(RegisterClipboardFormat(kDiagramClipboardFormat), block), nullptr);
  CloseClipboard();
}

// A block of the records under a rectangle line and an identification line.
std::string Block(const std::vector<std::string>& records, const std::string& rectangle = "0,0,0,0",
                  const std::string& ident = "") {
  std::string text = rectangle + std::string(rectangle.size() < 27 ? 27 - rectangle.size() : 0, ' ') +
                     "\r\n" + ident + "\r\n";
  for (const std::string& record : records) text += "{\r\n" + record + "}\r\n";
  return text + "{END}\r\n";
}

// The record of a box made in a scratch diagram.
std::string BoxRecord(uint32_t id, uint32_t order, const std::string& name, int x = 100, int y = 200,
                      bool text = false) {
  CGraphList scratch;
  CBaseGraph* box = text ? static_cast<CBaseGraph*>(new CSimpleText(&scratch, nullptr))
                         : static_cast<CBaseGraph*>(new CSimpleRect(&scratch, nullptr));
  box->AddToGraphList();
  box->SetObjectID(id);
  box->SetObjectOrder(order);
  box->SetObjectName(name.empty() ? nullptr : const_cast<char*>(name.c_str()));
  box->SetPosition(POINT{x, y});
  box->SetSize(POINT{200, 100});
  CString record;
  box->GetSerializedString(record);
  return static_cast<LPCSTR>(record);
}

// The record of a link between boxes of the identifiers given, made in a
// scratch diagram.
std::string LinkRecord(uint32_t id, uint32_t firstId, uint32_t secondId) {
  CGraphList scratch;
  auto* first = new CSimpleRect(&scratch, nullptr);
  auto* second = new CSimpleRect(&scratch, nullptr);
  auto* link = new ModelLink(&scratch);
  for (CBaseGraph* object :
       {static_cast<CBaseGraph*>(first), static_cast<CBaseGraph*>(second), static_cast<CBaseGraph*>(link)})
    object->AddToGraphList();
  first->SetObjectID(firstId);
  second->SetObjectID(secondId);
  second->SetPosition(POINT{600, 0});
  link->SetObjectID(id);
  link->AttachToTwoObjects(first, second);
  CString record;
  link->GetSerializedString(record);
  return static_cast<LPCSTR>(record);
}

// The records of a link from a box to a link whose second end is missing,
// and of that link: the first is read before the second fails.
std::vector<std::string> LinkOnALostLinkRecords() {
  CGraphList scratch;
  auto* box = new CSimpleRect(&scratch, nullptr);
  auto* missing = new CSimpleRect(&scratch, nullptr);
  auto* lost = new ModelLink(&scratch);
  auto* onLost = new ModelLink(&scratch);
  for (CBaseGraph* object : {static_cast<CBaseGraph*>(box), static_cast<CBaseGraph*>(missing),
                             static_cast<CBaseGraph*>(lost), static_cast<CBaseGraph*>(onLost)})
    object->AddToGraphList();
  box->SetObjectID(1);
  missing->SetObjectID(99);
  missing->SetPosition(POINT{600, 0});
  lost->SetObjectID(4);
  lost->AttachToTwoObjects(box, missing);
  onLost->SetObjectID(5);
  onLost->AttachToTwoObjects(box, lost);
  std::vector<std::string> records;
  for (CBaseGraph* object : {static_cast<CBaseGraph*>(onLost), static_cast<CBaseGraph*>(lost)}) {
    CString record;
    object->GetSerializedString(record);
    records.push_back(static_cast<LPCSTR>(record));
  }
  return records;
}

// The record with another name field or type field.
std::string WithName(std::string record, const std::string& name) {
  const size_t at = record.find("Name: {") + 7;
  return record.replace(at, record.find('}', at) - at, name);
}
std::string WithType(std::string record, const std::string& type) {
  const size_t at = record.find("Type: {") + 7;
  return record.replace(at, record.find('}', at) - at, type);
}

class ClipboardPasteTest : public ClipboardTest {
 protected:
  // The device point (8, 8) in logical units.
  POINT Corner() { return ToLogical(POINT{8, 8}); }
  // Copies the selection to the clipboard as the view's copy does.
  void Copy() {
    HGLOBAL block = diagram->GetSelectedObjectsDescription(&context);
    ASSERT_NE(block, nullptr);
    ASSERT_TRUE(PutOnClipboard(window, block));
  }
  std::string UndoText() {
    char text[kUndoTextSize];
    diagram->GetUndoString(&context, text);
    return text;
  }
  int RedoGroups() {
    char text[kUndoTextSize];
    return diagram->GetRedoString(&context, text);
  }
  // Gives the diagram one group to redo.
  void MakeRedoGroup() {
    diagram->SetGridValue(&context, 25);
    diagram->UndoOperation(&context);
    ASSERT_EQ(RedoGroups(), 1);
  }
};

TEST_F(ClipboardPasteTest, CopiedObjectsLandInsideTheWindowsCornerWithNewIdentities) {
  ScrollTo(-20, 10);
  // Unnamed: named objects of the diagram would not be pasted again.
  CSimpleRect* a = Rect(1000, 2000, 400, 300);
  CSimpleRect* b = Rect(2000, 2000, 200, 100);
  ModelLink* link = Link(a, b);
  auto* label = Put(new CAttachedStatic(diagram, const_cast<char*>("S")), 1400, 2100, 60, 60);
  label->AttachToOneObject(a);
  Select(a);
  Select(b);
  RECT copied{};
  diagram->GetSelectionRect(&context, &copied);
  Copy();
  doc->ident = "";
  const std::string before = Records();
  diagram->PasteObjects(&context);
  ASSERT_EQ(Count(), 8);
  EXPECT_EQ(doc->pastes, 1);
  EXPECT_EQ(doc->endPastes, 1);
  // The originals are untouched.
  EXPECT_EQ(before.substr(0, before.size()), Records().substr(0, before.size()));
  CBaseGraph* pastedA = At(4);
  CBaseGraph* pastedB = At(5);
  CBaseGraph* pastedLink = At(6);
  CBaseGraph* pastedLabel = At(7);
  const POINT corner = Corner();
  const int dx = corner.x - copied.left, dy = corner.y - copied.top;
  EXPECT_EQ(pastedA->GetPosition(), (POINT{1000 + dx, 2000 + dy}));
  EXPECT_EQ(pastedB->GetPosition(), (POINT{2000 + dx, 2000 + dy}));
  // The pasted link joins the pasted boxes, and the label is on the pasted box.
  EXPECT_EQ(pastedLink->m_pFirstObject, pastedA);
  EXPECT_EQ(pastedLink->m_pSecondObject, pastedB);
  EXPECT_EQ(pastedLabel->m_pOwner, pastedA);
  EXPECT_EQ(link->m_pFirstObject, a);
  EXPECT_EQ(a->m_LinkList.GetCount(), 1);
  // New identifiers, order 0; the boxes are selected.
  // (The new objects took 5 to 8 when they were made.)
  EXPECT_EQ(pastedA->GetObjectID(), 9u);
  EXPECT_EQ(pastedB->GetObjectID(), 10u);
  EXPECT_EQ(pastedLink->GetObjectID(), 11u);
  EXPECT_EQ(pastedLabel->GetObjectID(), 12u);
  EXPECT_EQ(diagram->m_nNextObjectID, 13u);
  ASSERT_EQ(context.m_SelectList.GetCount(), 2);
  EXPECT_EQ(context.m_SelectList.GetHead(), pastedA);
  EXPECT_EQ(context.m_SelectList.GetTail(), pastedB);
  EXPECT_EQ(context.m_MovingList.GetCount(), 4);
  // The refresh area is the copied rectangle where it landed.
  RECT area = copied;
  OffsetRect(&area, dx, dy);
  InflateRect(&area, 20, 20);
  EXPECT_EQ(context.m_RefreshRect, area);
  EXPECT_EQ(diagram->m_nUndoGroups, 1);
  EXPECT_EQ(UndoText(), "Undo paste");
  // Undo takes the pasted objects away again.
  diagram->UndoOperation(&context);
  EXPECT_EQ(Records(), before);
}

TEST_F(ClipboardPasteTest, ABlockPastedWhereItWasCopiedFromGivesTheSameRecords) {
  // Another document of the model, keeping identifiers, with the copied
  // group's corner where the paste puts it.
  const POINT corner = Corner();
  CSimpleRect* box = Rect(corner.x, corner.y, 400, 300, "box");
  box->SetCommentString(-1, const_cast<char*>("first\xAD"
                                              "second; line\xAD"));
  auto* text = Put(new CSimpleText(diagram, const_cast<char*>("some\rtext")), corner.x + 1500, corner.y + 500,
                   600, 300);
  ModelLink* link = Link(box, text);
  link->m_nBreakPoints = 1;
  link->BreakPoint(1) = POINT{corner.x + 1000, corner.y + 100};
  auto* label = Put(new CAttachedText(diagram, const_cast<char*>("on the link")), corner.x + 900,
                    corner.y + 50, 300, 100);
  label->AttachToOneObject(link);
  label->SetSelPos(nullptr, POINT{}, 3);
  auto* stat =
      Put(new CAttachedStatic(diagram, const_cast<char*>("S")), corner.x + 380, corner.y + 100, 60, 60);
  stat->AttachToOneObject(box);
  Select(box);
  Select(text);
  Copy();
  const std::string copied = Records();
  FreshDocument();
  doc->keepIdentifiers = 1;
  diagram->PasteObjects(&context);
  EXPECT_EQ(Records(), copied);
}

TEST_F(ClipboardPasteTest, AnEmptyBlockPastesNothingAndStillOpensAPasteGroup) {
  Rect(0, 0, 100, 100);
  MakeRedoGroup();
  PutBlock(window, Block({}));
  const std::string before = Records();
  diagram->PasteObjects(&context);
  EXPECT_EQ(Records(), before);
  EXPECT_EQ(doc->pastes, 1);
  EXPECT_EQ(doc->endPastes, 1);
  EXPECT_EQ(doc->pastedRecords, "{END}\r\n");
  EXPECT_EQ(doc->pastedIdent, "");
  // The group opened and, recording nothing, left; what could be redone is gone.
  EXPECT_EQ(RedoGroups(), 0);
  EXPECT_EQ(diagram->m_nUndoGroups, 0);
}

TEST_F(ClipboardPasteTest, PastingIntoAGridMakesTwoGroups) {
  Rect(0, 0, 100, 100);
  diagram->m_nGridStep = 50;
  context.m_bShowGrid = 1;
  PutBlock(window, Block({BoxRecord(40, 0, "")}, "100,200,300,300"));
  diagram->PasteObjects(&context);
  EXPECT_EQ(diagram->m_nGridStep, 0);
  EXPECT_EQ(context.m_bShowGrid, 0);
  ASSERT_EQ(Count(), 2);
  // Not snapped to the old grid.
  EXPECT_EQ(At(1)->GetPosition(), Corner());
  EXPECT_NE(Corner().x % 50, 0);
  EXPECT_EQ(diagram->m_nUndoGroups, 2);
  EXPECT_EQ(UndoText(), "Undo paste");
  diagram->UndoOperation(&context);
  EXPECT_EQ(UndoText(), "Undo grid setting");
  diagram->UndoOperation(&context);
  EXPECT_EQ(diagram->m_nGridStep, 50);
}

struct IdentityCase {
  const char* name;
  int duplicates;
  int keepIds;
  std::string record;
  // Expected: whether an object was pasted, its identifier and order, and
  // the order the diagram's "Alpha" ends with.
  bool pasted;
  uint32_t id;
  uint32_t order;
  uint32_t alphaOrder;
};

TEST_F(ClipboardPasteTest, IdentitiesAndSkipRules) {
  const std::string longName(260, 'x');
  const IdentityCase cases[] = {
      {"duplicates, kept identifiers: a further instance", 1, 1, BoxRecord(5, 0, "Alpha"), true, 5, 2, 1},
      {"duplicates, new identifiers: the instance of the same name", 1, 0, BoxRecord(77, 0, "Alpha"), true, 5,
       2, 1},
      {"duplicates, new identifiers, no instance: keeps its identifier", 1, 0, BoxRecord(77, 3, "Gamma"),
       true, 77, 0, 0},
      {"duplicates and no name: unchanged", 1, 0, BoxRecord(78, 4, ""), true, 78, 4, 0},
      {"no duplicates, new identifiers: the next identifier", 0, 0, BoxRecord(5, 0, "Gamma"), true, 21, 0, 0},
      {"no duplicates, kept identifiers: unchanged", 0, 1, BoxRecord(33, 2, "Gamma"), true, 33, 2, 0},
      {"skipped: kept identifier already in the diagram", 0, 1, BoxRecord(5, 0, "Gamma"), false, 0, 0, 0},
      {"skipped: kept identifier of a link, even with duplicates", 1, 1,
       WithType(BoxRecord(40, 0, "Gamma"), "2001"), false, 0, 0, 0},
      {"skipped: the same trimmed name without duplicates", 0, 0, BoxRecord(77, 0, "  Alpha  "), false, 0, 0,
       0},
      {"names are compared in 255 characters", 0, 0,
       WithName(BoxRecord(77, 0, "N"), std::string(255, 'x') + "ZZZ"), false, 0, 0, 0},
      {"the same name on another type is no instance", 0, 0, BoxRecord(77, 0, "Alpha", 100, 200, true), true,
       21, 0, 0},
  };
  for (const IdentityCase& c : cases) {
    SCOPED_TRACE(c.name);
    FreshDocument();
    CSimpleRect* alpha = Rect(0, 0, 100, 100, "Alpha");
    alpha->SetObjectID(5);
    CSimpleRect* beta = Rect(300, 0, 100, 100, longName.c_str());
    beta->SetObjectID(9);
    ModelLink* link = Link(alpha, beta);
    link->SetObjectID(40);
    diagram->m_nNextObjectID = 20;
    doc->allowDuplicates = c.duplicates;
    doc->keepIdentifiers = c.keepIds;
    PutBlock(window, Block({c.record}, "100,200,300,300"));
    diagram->PasteObjects(&context);
    EXPECT_EQ(doc->pastes, 1);
    ASSERT_EQ(Count(), c.pasted ? 4 : 3);
    EXPECT_EQ(doc->creations, c.pasted ? 1 : 0);
    EXPECT_EQ(alpha->GetObjectOrder(), c.alphaOrder);
    if (!c.pasted) continue;
    EXPECT_EQ(At(3)->GetObjectID(), c.id);
    EXPECT_EQ(At(3)->GetObjectOrder(), c.order);
    // New objects never take an identifier in use.
    EXPECT_GT(diagram->m_nNextObjectID, At(3)->GetObjectID());
  }
}

TEST_F(ClipboardPasteTest, AttachedObjectOfASkippedOwnerIsDropped) {
  CSimpleRect* a = Rect(0, 0, 400, 300, "A");
  CSimpleRect* b = Rect(1000, 0, 400, 300, "B");
  ModelLink* link = Link(a, b);
  auto* label = Put(new CAttachedStatic(diagram, const_cast<char*>("S")), 600, 100, 60, 60);
  label->AttachToOneObject(link);
  Select(a);
  Select(b);
  Copy();
  // Kept identifiers skip the link even with duplicates: its label, bound
  // to the diagram's link, goes again.
  doc->keepIdentifiers = 1;
  doc->allowDuplicates = 1;
  diagram->PasteObjects(&context);
  EXPECT_EQ(doc->creations, 3);
  ASSERT_EQ(Count(), 6);
  EXPECT_EQ(link->m_AttachedList.GetCount(), 1);
  EXPECT_EQ(label->m_pOwner, link);
  // The boxes are further instances of theirs.
  EXPECT_EQ(a->GetObjectOrder(), 1u);
  EXPECT_EQ(At(4)->GetObjectID(), a->GetObjectID());
  EXPECT_EQ(At(4)->GetObjectOrder(), 2u);
  EXPECT_EQ(At(5)->GetObjectID(), b->GetObjectID());
  EXPECT_EQ(At(5)->GetObjectOrder(), 2u);
}

TEST_F(ClipboardPasteTest, AnIdentityAnotherObjectHoldsIsReplaced) {
  // Duplicates allowed and no name leave the copy's identity, which the
  // original still holds: undo would then take the original.
  CSimpleRect* a = Rect(1000, 2000, 400, 300);
  Select(a);
  Copy();
  doc->allowDuplicates = 1;
  const std::string before = Records();
  diagram->PasteObjects(&context);
  ASSERT_EQ(Count(), 2);
  EXPECT_EQ(a->GetObjectID(), 1u);
  EXPECT_EQ(At(1)->GetObjectID(), 3u);
  EXPECT_EQ(At(1)->GetObjectOrder(), 0u);
  EXPECT_EQ(diagram->m_nNextObjectID, 4u);
  diagram->UndoOperation(&context);
  ASSERT_EQ(Count(), 1);
  EXPECT_EQ(At(0), a);
  EXPECT_EQ(Records(), before);
}

struct DamagedCase {
  const char* name;
  std::string bytes;
  bool terminated;
  // Whether the block is of the format (the document is asked), and the
  // identifiers of the pasted objects.
  bool ofFormat;
  std::vector<uint32_t> pasted;
};

TEST_F(ClipboardPasteTest, DamagedBlocks) {
  const std::string box1 = BoxRecord(1, 0, "one"), box2 = BoxRecord(2, 0, "two", 500),
                    box3 = BoxRecord(3, 0, "three", 900);
  const std::string good = Block({box1, box2}, "100,200,300,300");
  std::string garbled = box2;
  garbled.replace(garbled.find("{500,200}"), 9, "{500 200}");
  const std::string lostLink = LinkRecord(4, 1, 99);
  const std::string cut = good.substr(0, good.find(box2) + box2.size() / 2);
  const DamagedCase cases[] = {
      {"a good block", good, true, true, {1, 2}},
      {"no commas", Block({box1}, "100 200 300 300"), true, false, {}},
      {"two commas", Block({box1}, "100,200,300"), true, false, {}},
      {"the commas after the first line end",
       "100\r\n,,,\r\n{\r\n" + box1 + "}\r\n{END}\r\n",
       true,
       false,
       {}},
      {"no CR LF", "100,200,300,300 {END}", true, false, {}},
      {"one CR LF", "100,200,300,300\r\nident {END}", true, false, {}},
      {"line feeds alone", "100,200,300,300\n\n{END}\n", true, false, {}},
      {"a 300-character identification line",
       Block({box1}, "100,200,300,300", std::string(300, 'i')),
       true,
       false,
       {}},
      {"a 256-character identification line",
       Block({box1}, "100,200,300,300", std::string(256, 'i')),
       true,
       false,
       {}},
      {"a 255-character identification line",
       Block({box1}, "100,200,300,300", std::string(255, 'i')),
       true,
       true,
       {1}},
      {"no terminating zero", good, false, true, {1, 2}},
      {"no terminating zero, cut inside a record", cut, false, true, {1}},
      {"text after a zero is not read",
       good + std::string(1, '\0') + "{\r\n" + box3 + "}\r\n",
       true,
       true,
       {1, 2}},
      {"a garbled record among good ones",
       Block({box1, garbled, box3}, "100,200,300,300"),
       true,
       true,
       {1, 3}},
      {"a link to an object that is nowhere",
       Block({box1, lostLink, box3}, "100,200,300,300"),
       true,
       true,
       {1, 3}},
      {"a link on a link that is dropped goes with it",
       Block({box1, LinkOnALostLinkRecords()[0], LinkOnALostLinkRecords()[1], box3}, "100,200,300,300"),
       true,
       true,
       {1, 3}},
      {"a type the document does not make",
       Block({box1, WithType(BoxRecord(7, 0, "x"), "9999")}, "1,2,3,4"),
       true,
       true,
       {1}},
      {"numbers beyond the diagram in the rectangle line",
       Block({box1}, "99999999999999999999,-9,0,0"),
       true,
       true,
       {1}},
  };
  for (const DamagedCase& c : cases) {
    SCOPED_TRACE(c.name);
    FreshDocument();
    CSimpleRect* existing = Rect(0, 0, 100, 100, "existing");
    existing->SetObjectID(50);
    diagram->m_nNextObjectID = 60;
    diagram->m_nGridStep = 20;
    doc->keepIdentifiers = 1;
    MakeRedoGroup();
    diagram->m_nGridStep = 20;
    const std::string before = Records();
    PutBlock(window, c.bytes, c.terminated);
    diagram->PasteObjects(&context);
    EXPECT_EQ(doc->pastes, c.ofFormat ? 1 : 0);
    if (!c.ofFormat) {
      // Nothing changes and no group is opened.
      EXPECT_EQ(Records(), before);
      EXPECT_EQ(diagram->m_nGridStep, 20);
      EXPECT_EQ(RedoGroups(), 1);
      EXPECT_EQ(diagram->m_nUndoGroups, 0);
      continue;
    }
    std::vector<uint32_t> ids;
    for (int i = 1; i < Count(); ++i) ids.push_back(At(i)->GetObjectID());
    EXPECT_EQ(ids, c.pasted);
    EXPECT_EQ(At(0), existing);
    EXPECT_EQ(Records().substr(0, before.size()), before);
  }
}

TEST_F(ClipboardPasteTest, ObjectsTheDocumentDoesNotAppendAreNotRead) {
  Rect(0, 0, 100, 100, "existing");
  PutBlock(window, Block({BoxRecord(1, 0, "one"), BoxRecord(2, 0, "two")}, "100,200,300,300"));
  const std::string before = Records();
  doc->createNothing = true;
  diagram->PasteObjects(&context);
  EXPECT_EQ(doc->creations, 2);
  EXPECT_EQ(Records(), before);
  doc->createNothing = false;
  doc->refuseCreation = true;
  diagram->PasteObjects(&context);
  EXPECT_EQ(Records(), before);
}

TEST_F(ClipboardPasteTest, RefusedOrMissingBlockChangesNothing) {
  Rect(0, 0, 100, 100);
  MakeRedoGroup();
  const std::string before = Records();
  // Nothing of the private format on the clipboard.
  diagram->PasteObjects(&context);
  EXPECT_EQ(doc->pastes, 0);
  PutBlock(window, Block({BoxRecord(1, 0, "one")}, "1,2,3,4", "Model 7"));
  doc->refusePaste = true;
  diagram->PasteObjects(&context);
  EXPECT_EQ(doc->pastes, 1);
  EXPECT_EQ(doc->pastedIdent, "Model 7");
  EXPECT_EQ(doc->pastedRecords, "{\r\n" + BoxRecord(1, 0, "one") + "}\r\n{END}\r\n");
  EXPECT_EQ(doc->endPastes, 0);
  EXPECT_EQ(Records(), before);
  EXPECT_EQ(RedoGroups(), 1);
  // The clipboard was closed again.
  EXPECT_TRUE(OpenClipboard(nullptr));
  CloseClipboard();
}

}  // namespace
}  // namespace diagkit_test
