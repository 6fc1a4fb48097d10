// The call-marker stack: an array that doubles when full.
#include <faultlog/fault_log.h>

#include "heap.h"

namespace {

constexpr int kFirstStackSize = 64;

}  // namespace

CMarkersStack::CMarkersStack() { AllocateArray(kFirstStackSize); }

CMarkersStack::~CMarkersStack() {
  faultlog::HeapFree(m_ArrayA);
  faultlog::HeapFree(m_ArrayB);
}

bool CMarkersStack::AllocateArray(int capacity) {
  m_ArrayA = faultlog::HeapAllocNullArray<CMarkerDescription>(capacity);
  m_ArrayB = nullptr;
  m_Array = m_ArrayA;
  m_Capacity = m_Array != nullptr ? capacity : 0;
  m_Count = 0;
  return m_Array != nullptr;
}

// Copies the markers into an array of twice the size; the old array stays
// in use when the new one cannot be had.
bool CMarkersStack::GrowArray() {
  if (m_Capacity > (1 << 29)) return false;
  int capacity = m_Capacity * 2;
  CMarkerDescription** grown = faultlog::HeapAllocNullArray<CMarkerDescription>(capacity);
  if (grown == nullptr) return false;
  for (int i = 0; i < m_Count; ++i) grown[i] = m_Array[i];
  faultlog::ReplaceHeldArray(m_ArrayA, m_ArrayB, m_Array, grown);
  m_Capacity = capacity;
  return true;
}

int CMarkersStack::PushMarker(CMarkerDescription* marker) {
  if (m_Array == nullptr) return 0;
  if (marker == nullptr) return 1;
  if (m_Count == m_Capacity && !GrowArray()) return 0;
  m_Array[m_Count++] = marker;
  if (m_Trace != nullptr) m_Trace(marker, 1);
  return 1;
}

CMarkerDescription* CMarkersStack::PopMarker() {
  if (m_Trace != nullptr) m_Trace(GetTopMarker(), 0);
  if (m_Count == 0) return nullptr;
  --m_Count;
  CMarkerDescription* top = m_Array[m_Count];
  m_Array[m_Count] = nullptr;
  return top;
}

CMarkerDescription* CMarkersStack::GetMarker(int depth) const {
  if (depth < 0 || depth >= m_Count) return nullptr;
  return m_Array[m_Count - 1 - depth];
}

void CMarkersStack::CleanStack() {
  faultlog::HeapFree(m_ArrayA);
  faultlog::HeapFree(m_ArrayB);
  AllocateArray(kFirstStackSize);
}
