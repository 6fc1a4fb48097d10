// CGraphList: finding an object by its identifier and order, through an
// index of the object list while a set of records is read.
#include <diagkit/base_graph.h>
#include <diagkit/graph_list.h>

#include <cstdint>
#include <unordered_map>

struct CGraphList::IdentityIndex {
  // The first object of each (identifier, order), keyed by both in one number.
  std::unordered_map<uint64_t, CBaseGraph*> first;
};

namespace {

uint64_t Key(uint32_t id, uint32_t order) { return (static_cast<uint64_t>(id) << 32) | order; }

}  // namespace

CBaseGraph* CGraphList::FindObjectByIdentity(uint32_t id, uint32_t order) {
  if (m_pIdentityIndex) {
    const auto found = m_pIdentityIndex->first.find(Key(id, order));
    return found == m_pIdentityIndex->first.end() ? nullptr : found->second;
  }
  for (POSITION pos = m_ObjectList.GetHeadPosition(); pos;) {
    auto* object = static_cast<CBaseGraph*>(m_ObjectList.GetNext(pos));
    if (object->GetObjectID() == id && object->GetObjectOrder() == order) return object;
  }
  return nullptr;
}

void CGraphList::BeginIdentityIndex() {
  EndIdentityIndex();
  m_pIdentityIndex = new IdentityIndex;
  m_pIdentityIndex->first.reserve(static_cast<size_t>(m_ObjectList.GetCount()));
  for (POSITION pos = m_ObjectList.GetHeadPosition(); pos;) {
    auto* object = static_cast<CBaseGraph*>(m_ObjectList.GetNext(pos));
    m_pIdentityIndex->first.emplace(Key(object->GetObjectID(), object->GetObjectOrder()), object);
  }
}

void CGraphList::EndIdentityIndex() {
  delete m_pIdentityIndex;
  m_pIdentityIndex = nullptr;
}
