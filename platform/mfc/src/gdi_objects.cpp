// CGdiObject and the typed drawing objects.
#include <mfc/dc.h>
#include <mfc/gdi_objects.h>
#include <win/bitmap_resources.h>

#include "resource_module.h"
#include "temp_maps.h"

// Ties GDI handles to C++ objects through per-thread maps. Attach records a permanent object that
// owns its handle, and the create and load calls all pass through it. FromHandle looks a handle up
// and supplies MakeTemporary for building a wrapper of the matching class, which DeleteGdiTempMap
// later drops.
IMPLEMENT_DYNCREATE(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CPen, CGdiObject)
IMPLEMENT_DYNAMIC(CBrush, CGdiObject)
IMPLEMENT_DYNAMIC(CFont, CGdiObject)
IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)
IMPLEMENT_DYNAMIC(CRgn, CGdiObject)

namespace {

// The CGdiObject destructor deletes the handle it still holds, so clearing the handle lets a
// temporary go without destroying an object it does not own.
void ForgetObject(CGdiObject& object) { object.m_hObject = nullptr; }

using GdiMaps = mfc_detail::HandleMaps<HGDIOBJ, CGdiObject, &ForgetObject>;

// Each thread has its own maps, so a wrapper found on one thread is not found on another.
GdiMaps& Maps() {
  thread_local GdiMaps maps;
  return maps;
}

// A temporary of the class of the handle's object, so that the typed
// FromHandle calls give an object of their type.
std::unique_ptr<CGdiObject> MakeTemporary(HGDIOBJ h) {
  std::unique_ptr<CGdiObject> object;
  switch (::GetObjectType(h)) {
    case OBJ_PEN:
      object = std::make_unique<CPen>();
      break;
    case OBJ_BRUSH:
      object = std::make_unique<CBrush>();
      break;
    case OBJ_FONT:
      object = std::make_unique<CFont>();
      break;
    case OBJ_BITMAP:
      object = std::make_unique<CBitmap>();
      break;
    case OBJ_REGION:
      object = std::make_unique<CRgn>();
      break;
    default:
      object = std::make_unique<CGdiObject>();
      break;
  }
  // Set directly and not through Attach, which would record the temporary as a permanent owner.
  object->m_hObject = h;
  return object;
}

}  // namespace

namespace mfc_detail {
void DeleteGdiTempMap() { Maps().DeleteTemporaries(); }
}  // namespace mfc_detail

CGdiObject::~CGdiObject() { DeleteObject(); }

CGdiObject* CGdiObject::FromHandle(HGDIOBJ h) {
  return Maps().FromHandle(h, [h] { return MakeTemporary(h); });
}

BOOL CGdiObject::Attach(HGDIOBJ h) {
  // An object that already holds a handle refuses another, since replacing it would lose the
  // first.
  if (m_hObject || !Maps().Attach(h, this)) return FALSE;
  m_hObject = h;
  return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
  const HGDIOBJ h = m_hObject;
  if (h) Maps().Detach(h, this);
  m_hObject = nullptr;
  return h;
}

BOOL CGdiObject::DeleteObject() {
  if (!m_hObject) return FALSE;
  // Detach comes first so that the map keeps no entry for a dead handle, whose value GDI may give
  // out again.
  return ::DeleteObject(Detach());
}

BOOL CGdiObject::CreateStockObject(int index) { return Attach(::GetStockObject(index)); }

BOOL CBrush::CreatePatternBrush(CBitmap* bitmap) {
  return bitmap ? Attach(::CreatePatternBrush(static_cast<HBITMAP>(*bitmap))) : FALSE;
}

BOOL CBitmap::LoadBitmap(LPCSTR name) { return Attach(::LoadBitmap(mfc_detail::ResourceModule(), name)); }

BOOL CBitmap::LoadBitmap(UINT id) { return LoadBitmap(reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(id))); }

BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height) {
  return Attach(::CreateCompatibleBitmap(dc ? dc->m_hDC : nullptr, width, height));
}
