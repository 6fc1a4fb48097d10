// The hit tests read the objects' rectangles from a list the diagram keeps:
// after every kind of edit, undone and redone too, they must answer what a walk of the objects
// themselves answers, at every point of a grid and around every object.
#include <cstdio>
#include <random>
#include <vector>

#include "diagram_fixture.h"

namespace diagkit_test {
namespace {

bool IsHandleCode(unsigned code) { return code >= 2 && code <= 99; }

class HitTestGeometryTest : public DiagramTest {
 protected:
  std::vector<CBaseGraph*> Objects() {
    std::vector<CBaseGraph*> objects;
    for (POSITION pos = list->m_ObjectList.GetHeadPosition(); pos;)
      objects.push_back(static_cast<CBaseGraph*>(list->m_ObjectList.GetNext(pos)));
    return objects;
  }

  // The walks of the object list: the topmost handle hit, else the topmost
  // object under the point; and the last hit code from the bottom up to the
  // first handle.
  CBaseGraph* WalkedClick(POINT p) {
    const std::vector<CBaseGraph*> objects = Objects();
    CBaseGraph* candidate = nullptr;
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
      CBaseGraph* object = *it;
      if (object->IsRelativeObject()) {
        const unsigned code = object->GetHitTestCode(&context, p);
        if (IsHandleCode(code)) return object;
        if (!candidate && (code == 1 || code >= 100)) candidate = object;
        continue;
      }
      RECT r{};
      object->GetIncludingRect(&r);
      const bool near = p.x >= r.left - 20 && p.x < r.right + 20 && p.y >= r.top - 20 && p.y < r.bottom + 20;
      if (near && IsHandleCode(object->GetHitTestCode(&context, p))) return object;
      if (!candidate && PtInRect(&r, p)) candidate = object;
    }
    return candidate;
  }
  unsigned WalkedCode(POINT p) {
    unsigned kept = 0;
    for (CBaseGraph* object : Objects()) {
      if (const unsigned code = object->GetHitTestCode(&context, p)) kept = code;
      if (IsHandleCode(kept)) break;
    }
    return kept;
  }

  // Both hit tests agree with the walks at p.
  bool SameAt(POINT p, int step) {
    CBaseGraph* clicked = list->GetClickedObject(&context, p);
    const unsigned code = list->GetGlobalHitTestCode(&context, p);
    CBaseGraph* walkedClick = WalkedClick(p);
    const unsigned walkedCode = WalkedCode(p);
    EXPECT_EQ(clicked, walkedClick) << "step " << step << " at " << p;
    EXPECT_EQ(code, walkedCode) << "step " << step << " at " << p;
    return clicked == walkedClick && code == walkedCode;
  }
  // Over a grid of the diagram and around the corners of each object, where
  // handles and the margins of the rectangles lie; false at the first difference.
  bool SameEverywhere(int step) {
    for (int y = -400; y <= 1600; y += 97)
      for (int x = -400; x <= 1600; x += 97)
        if (!SameAt(POINT{x, y}, step)) return false;
    for (CBaseGraph* object : Objects()) {
      RECT r{};
      object->GetIncludingRect(&r);
      for (POINT corner : {POINT{r.left, r.top}, POINT{r.right, r.bottom}, POINT{r.right, r.top}})
        for (int d : {-21, -10, 0, 9, 19})
          if (!SameAt(POINT{corner.x + d, corner.y - d}, step)) return false;
    }
    return true;
  }

  int Random(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); }
  template <class T>
  T* Pick(const std::vector<T*>& from) {
    return from.empty() ? nullptr : from[static_cast<size_t>(Random(0, static_cast<int>(from.size()) - 1))];
  }
  std::vector<CBaseGraph*> Boxes() {
    std::vector<CBaseGraph*> boxes;
    for (CBaseGraph* object : Objects())
      if (!object->IsRelativeObject() && !object->IsAttachedObject()) boxes.push_back(object);
    return boxes;
  }
  std::vector<CBaseGraph*> Links() {
    std::vector<CBaseGraph*> links;
    for (CBaseGraph* object : Objects())
      if (object->IsRelativeObject()) links.push_back(object);
    return links;
  }
  POINT AnyPoint() { return POINT{Random(-300, 1500), Random(-300, 1500)}; }

  // One edit of the diagram through the library, chosen at random.
  void Edit(int kind) {
    const std::vector<CBaseGraph*> boxes = Boxes(), links = Links(), objects = Objects();
    switch (kind) {
      case 0:
        AddBox(Random(-300, 1300), Random(-300, 1300), Random(20, 300), Random(20, 300));
        break;
      case 1:
        if (boxes.size() >= 2) {
          CBaseGraph* a = Pick(boxes);
          CBaseGraph* b = Random(0, 4) ? Pick(boxes) : a;
          if (Random(0, 1))
            AddSquareLink(a, b);
          else
            AddLink(a, b);
        }
        break;
      case 2:
        // A link that ends on another link.
        if (!boxes.empty() && !links.empty()) {
          CBaseGraph* target = Pick(links);
          list->m_LinkEndPos.Init(nullptr, target, 1, 0, 0);
          list->m_LinkEndPos.SetPosition(target->GetCenterPoint());
          AddLink(Pick(boxes), target);
        }
        break;
      case 3:
        if (CBaseGraph* owner = Pick(boxes)) {
          const POINT at = owner->GetPosition(), size = owner->GetSize();
          AddLabel(owner, at.x + size.x, at.y + Random(-30, size.y), Random(20, 80), Random(20, 60));
        }
        break;
      case 4: {
        // A new selection, which brings handles.
        list->FreeSelectList(&context, nullptr);
        win::SetKeyDownForTesting(VK_MENU, Random(0, 1) == 1);
        for (int n = Random(1, 3); n > 0; --n)
          if (CBaseGraph* object = Pick(objects)) list->SelectGraphObject(&context, nullptr, object, 1);
        win::SetKeyDownForTesting(VK_MENU, false);
        break;
      }
      case 5: {
        int dx = Random(-150, 150), dy = Random(-150, 150), adjusted = 0;
        const POINT from = AnyPoint();
        list->RegisterOperation(&context, 3);
        list->MoveObjects(&context, dx, dy, 1, POINT{from.x + dx, from.y + dy}, from, adjusted);
        break;
      }
      case 6: {
        const unsigned handles[] = {1, 2, 4, 8, 0x10, 0x20, 0x40, 0x80};
        list->m_nResizeHandle = handles[Random(0, 7)];
        int dx = Random(-120, 120), dy = Random(-120, 120), adjusted = 0;
        list->RegisterOperation(&context, 4);
        list->SizeObject(&context, dx, dy, adjusted);
        break;
      }
      case 7:
        list->RegisterOperation(&context, 9);
        list->AlignSelectedObjects(&context, Random(1, 14));
        break;
      case 12:
        list->UndoOperation(&context);
        break;
      case 13:
        list->RedoOperation(&context);
        break;
      case 8:
        // A drag of a point of a link: press, two moves, release.
        if (CBaseGraph* link = Pick(links)) {
          const POINT press = link->GetCenterPoint();
          link->SetSelPos(&context, press, 1);
          link->SetSelPos(&context, AnyPoint(), 2);
          link->SetSelPos(&context, AnyPoint(), 2);
          link->SetSelPos(&context, AnyPoint(), 3);
        }
        break;
      case 9:
        if (CBaseGraph* link = Pick(links)) {
          char text[64];
          std::snprintf(text, sizeof text, "2,%d,%d,%d,%d", Random(-300, 1500), Random(-300, 1500),
                        Random(-300, 1500), Random(-300, 1500));
          link->SetSelectPointList(text);
        }
        break;
      case 10:
        if (Random(0, 2)) break;
        // A deletion with what hangs on the object.
        if (CBaseGraph* object = Pick(objects)) {
          CPtrList touched(10);
          if (object->DeleteLinkedObjects(&context, &touched, 0)) {
            list->RemoveDuplicatedObject(object, &touched);
            object->DetachObject();
            object->RemoveFromGraphList(&context);
            delete object;
          }
          list->BuildListOfObjectsToMove(&context);
        }
        break;
      default:
        if (CBaseGraph* object = Pick(boxes)) {
          object->SetPosition(AnyPoint());
          object->SetSize(POINT{Random(20, 300), Random(20, 300)});
        }
        break;
    }
  }

  // A diagram of every kind of object: boxes, links, right-angled links,
  // links to themselves and to links, labels.
  void Populate() {
    for (int i = 0; i < 12; ++i) Edit(0);
    for (int i = 0; i < 8; ++i) Edit(1);
    for (int i = 0; i < 3; ++i) Edit(2);
    for (int i = 0; i < 4; ++i) Edit(3);
  }

  std::mt19937 rng;
};

TEST_F(HitTestGeometryTest, AnswersAsTheWalksAfterRandomEdits) {
  for (unsigned seed : {1u, 2u}) {
    rng.seed(seed);
    Populate();
    ASSERT_TRUE(SameEverywhere(-1)) << "seed " << seed;
    for (int step = 0; step < 30; ++step) {
      Edit(Random(0, 14));
      ASSERT_TRUE(SameEverywhere(step)) << "seed " << seed;
    }
    list->FreeSelectList(&context, nullptr);
    for (CBaseGraph* object : Objects()) {
      object->DetachObject();
      object->RemoveFromGraphList(&context);
      delete object;
    }
  }
}

TEST_F(HitTestGeometryTest, ChangesMadeOutsideTheSettersAreNoted) {
  TestBox* box = AddBox(0, 0, 100, 100);
  EXPECT_EQ(list->GetClickedObject(&context, POINT{150, 50}), nullptr);
  // A host that writes an object's geometry itself tells the diagram.
  box->m_cx = 200;
  list->NoteGeometryChange();
  EXPECT_EQ(list->GetClickedObject(&context, POINT{150, 50}), box);
  EXPECT_EQ(list->GetGlobalHitTestCode(&context, POINT{150, 50}), 1u);
  // Objects taken from the list without the library are not answered.
  list->m_ObjectList.RemoveAll();
  EXPECT_EQ(list->GetClickedObject(&context, POINT{50, 50}), nullptr);
  box->AddToGraphList();
  EXPECT_EQ(list->GetClickedObject(&context, POINT{50, 50}), box);
}

}  // namespace
}  // namespace diagkit_test
