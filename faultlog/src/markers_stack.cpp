// The call-marker stack: an array that doubles when full, the process's
// one stack and the exported push and pop. The push and pop that every
// marked call takes live in this one file, so they inline into each other.
#include <faultlog/fault_log.h>

#include <new>

#include "heap.h"
#include "process_state.h"

namespace {

constexpr int kFirstStackSize = 64;

alignas(CMarkersStack) unsigned char stackSpace[sizeof(CMarkersStack)];
enum class Life { NotBuilt, Alive, Destroyed };
Life stackLife = Life::NotBuilt;

}  // namespace

namespace faultlog {

CMarkersStack* Stack() {
  if (stackLife == Life::NotBuilt) [[unlikely]] {
    new (stackSpace) CMarkersStack();
    stackLife = Life::Alive;
  }
  return stackLife == Life::Alive ? reinterpret_cast<CMarkersStack*>(stackSpace) : nullptr;
}

void DestroyStack() {
  if (stackLife == Life::Alive) Stack()->~CMarkersStack();
  stackLife = Life::Destroyed;
}

int PushOnStack(CMarkerDescription* marker) {
  CMarkersStack* stack = Stack();
  return stack != nullptr ? stack->PushMarker(marker) : 0;
}

CMarkerDescription* PopOffStack() {
  CMarkersStack* stack = Stack();
  return stack != nullptr ? stack->PopMarker() : nullptr;
}

}  // namespace faultlog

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

extern "C" {

int FaultLogDLL_PushMarker(CMarkerDescription* marker) { return faultlog::PushOnStack(marker); }

CMarkerDescription* FaultLogDLL_PopMarker(void) { return faultlog::PopOffStack(); }

}  // extern "C"
