// The list and array collections: pointer, object and string lists with a
// node block size, and pointer, object, UINT and DWORD arrays.
#pragma once

#include <mfc/detail/array_core.h>
#include <mfc/detail/list_core.h>
#include <mfc/object.h>
#include <mfc/string.h>

// A list of untyped pointers.
class CPtrList : public CObject, public mfc_detail::ListCore<void*> {
 public:
  explicit CPtrList(int nBlockSize = 10) : ListCore(nBlockSize) {}
  void AddHead(CPtrList* other) {
    for (POSITION p = other->GetTailPosition(); p;) AddHead(other->GetPrev(p));
  }
  void AddTail(CPtrList* other) {
    for (POSITION p = other->GetHeadPosition(); p;) AddTail(other->GetNext(p));
  }
  using ListCore::AddHead;
  using ListCore::AddTail;
};

// A list of object pointers.
class CObList : public CObject, public mfc_detail::ListCore<CObject*> {
 public:
  explicit CObList(int nBlockSize = 10) : ListCore(nBlockSize) {}
  void AddHead(CObList* other) {
    for (POSITION p = other->GetTailPosition(); p;) AddHead(other->GetPrev(p));
  }
  void AddTail(CObList* other) {
    for (POSITION p = other->GetHeadPosition(); p;) AddTail(other->GetNext(p));
  }
  using ListCore::AddHead;
  using ListCore::AddTail;
};

// A list of strings, held by value.
class CStringList : public CObject, public mfc_detail::ListCore<CString> {
 public:
  explicit CStringList(int nBlockSize = 10) : ListCore(nBlockSize) {}
  POSITION AddHead(LPCSTR text) { return ListCore::AddHead(CString(text)); }
  POSITION AddTail(LPCSTR text) { return ListCore::AddTail(CString(text)); }
  POSITION AddHead(const CString& text) { return ListCore::AddHead(text); }
  POSITION AddTail(const CString& text) { return ListCore::AddTail(text); }
  POSITION Find(LPCSTR text, POSITION after = nullptr) const { return ListCore::Find(CString(text), after); }
};

class CPtrArray : public CObject, public mfc_detail::ArrayCore<void*> {};
class CObArray : public CObject, public mfc_detail::ArrayCore<CObject*> {};
class CUIntArray : public CObject, public mfc_detail::ArrayCore<UINT> {};
class CDWordArray : public CObject, public mfc_detail::ArrayCore<DWORD> {};
