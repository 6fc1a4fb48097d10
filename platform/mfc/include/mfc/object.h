// The root of the class library: run-time class records, dynamic creation,
// serialisation and diagnostic hooks shared by every class.
#pragma once

#include <win/types.h>
#include <winmfc/winmfc_export.h>

class CObject;
class CArchive;
class CDumpContext;

// Describes one class: its name, size, base and, for classes declared
// dynamically creatable, the function that makes a new object.
struct WINMFC_EXPORT CRuntimeClass {
  LPCSTR m_lpszClassName;
  int m_nObjectSize;
  UINT m_wSchema;
  CObject* (*m_pfnCreateObject)();
  CRuntimeClass* m_pBaseClass;

  // A new object of the class, or NULL when the class is not creatable.
  CObject* CreateObject();
  // Whether the class is `base` or derives from it.
  BOOL IsDerivedFrom(const CRuntimeClass* base) const;
};

// Base of the library's classes.
class WINMFC_EXPORT CObject {
 public:
  static CRuntimeClass classCObject;

  virtual ~CObject();
  // The object's run-time class.
  virtual CRuntimeClass* GetRuntimeClass() const;
  // Whether the object is of class `cls` or of a class derived from it.
  BOOL IsKindOf(const CRuntimeClass* cls) const;
  // Reads or writes the object's data; the base has none.
  virtual void Serialize(CArchive& ar);
  // Checks of the object's state; the base checks nothing.
  virtual void AssertValid() const;
  // Writes the object's state for diagnostics; the base writes its class name.
  virtual void Dump(CDumpContext& dc) const;

 protected:
  CObject() = default;
  CObject(const CObject&) = default;
  CObject& operator=(const CObject&) = default;
};

#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)

#define DECLARE_DYNAMIC(class_name)       \
 public:                                  \
  static CRuntimeClass class##class_name; \
  virtual CRuntimeClass* GetRuntimeClass() const;

#define DECLARE_DYNCREATE(class_name) \
  DECLARE_DYNAMIC(class_name)         \
  static CObject* CreateObject();

#define MFC_IMPLEMENT_RUNTIMECLASS(class_name, base_name, create)                                           \
  CRuntimeClass class_name::class##class_name = {#class_name, static_cast<int>(sizeof(class_name)), 0xFFFF, \
                                                 create, RUNTIME_CLASS(base_name)};                         \
  CRuntimeClass* class_name::GetRuntimeClass() const { return RUNTIME_CLASS(class_name); }

#define IMPLEMENT_DYNAMIC(class_name, base_name) MFC_IMPLEMENT_RUNTIMECLASS(class_name, base_name, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_name)               \
  CObject* class_name::CreateObject() { return new class_name; } \
  MFC_IMPLEMENT_RUNTIMECLASS(class_name, base_name, class_name::CreateObject)
