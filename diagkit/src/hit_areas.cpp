// The flat list of the objects' rectangles that the hit tests read.
#include "hit_areas.h"

namespace diagkit {

namespace {

// The list still holds the objects the areas were made from: the same
// count, first and last object (a cheap check against changes of the list
// that did not note themselves).
bool SameList(CGraphList& list, const HitAreas& areas) {
  const CPtrList& objects = list.m_ObjectList;
  const size_t count = static_cast<size_t>(objects.GetCount());
  if (count != areas.objects.size()) return false;
  if (count == 0) return true;
  return objects.GetHead() == areas.objects.front() && objects.GetTail() == areas.objects.back();
}

}  // namespace

const HitAreas& CurrentHitAreas(CGraphList& list, HitAreas*& areas, uint64_t changes) {
  if (!areas) areas = new HitAreas;
  if (areas->made && areas->changes == changes && SameList(list, *areas)) return *areas;
  const size_t count = static_cast<size_t>(list.m_ObjectList.GetCount());
  areas->objects.clear();
  areas->rects.clear();
  areas->links.clear();
  areas->objects.reserve(count);
  areas->rects.reserve(count);
  areas->links.reserve(count);
  for (POSITION pos = list.m_ObjectList.GetHeadPosition(); pos;) {
    auto* object = static_cast<CBaseGraph*>(list.m_ObjectList.GetNext(pos));
    RECT r{};
    object->GetIncludingRect(&r);
    areas->objects.push_back(object);
    areas->rects.push_back(r);
    areas->links.push_back(object->IsRelativeObject() ? 1 : 0);
  }
  areas->changes = changes;
  areas->made = true;
  return *areas;
}

void FreeHitAreas(HitAreas*& areas) {
  delete areas;
  areas = nullptr;
}

}  // namespace diagkit
