// CGraphList: the pictures of the clipboard, a bitmap and a metafile of the
// selection with what belongs to it (the whole diagram when nothing or only
// a link is selected), drawn at zoom 1000 with the area's top-left corner at
// the picture's origin.
#include <diagkit/base_graph.h>
#include <diagkit/graph_list.h>
#include <gdikit/mapping.h>
#include <mfc/dc.h>
#include <win/gdi_print.h>
#include <win/user.h>

#include <vector>

#include "view_dc.h"

using diagkit::ViewDC;

namespace {

// The objects of the picture and the rectangle around them grown by 20;
// false when no object takes part.
bool PictureObjects(CGraphList& list, CGraphContext* context, std::vector<CBaseGraph*>& parts, RECT& area) {
  const bool whole = context->m_SelectList.IsEmpty() ||
                     (context->m_SelectList.GetCount() == 1 &&
                      static_cast<CBaseGraph*>(context->m_SelectList.GetHead())->IsRelativeObject());
  for (POSITION pos = list.m_ObjectList.GetHeadPosition(); pos;) {
    auto* object = static_cast<CBaseGraph*>(list.m_ObjectList.GetNext(pos));
    if (!whole && !object->IsOnImage(context)) continue;
    RECT r{};
    object->GetIncludingRect(&r);
    if (parts.empty())
      area = r;
    else
      UnionRect(&area, &area, &r);
    parts.push_back(object);
  }
  InflateRect(&area, 20, 20);
  return !parts.empty();
}

// The context's zoom and origin, put back when the picture is done.
class SavedView {
 public:
  explicit SavedView(CGraphContext* context)
      : context_(context), zoom_(context->m_nZoom), x_(context->m_nXOrigin), y_(context->m_nYOrigin) {}
  ~SavedView() {
    context_->m_nZoom = zoom_;
    context_->m_nXOrigin = x_;
    context_->m_nYOrigin = y_;
  }
  SavedView(const SavedView&) = delete;
  SavedView& operator=(const SavedView&) = delete;

 private:
  CGraphContext* context_;
  unsigned zoom_;
  int x_, y_;
};

}  // namespace

HBITMAP CGraphList::GetBitmapHandle(CGraphContext* context) {
  if (!context) return nullptr;
  std::vector<CBaseGraph*> parts;
  RECT area{};
  if (!PictureObjects(*this, context, parts, area)) return nullptr;
  SavedView saved(context);
  context->m_nZoom = 1000;
  ViewDC window(context);
  POINT size{area.right - area.left, area.bottom - area.top};
  LPtoDPEx(&window.dc, &size, 1, 1000, 0, 0, 0);
  const HDC hdc = window.dc.m_hDC;
  HBITMAP bitmap = CreateBitmap(size.x, size.y, static_cast<UINT>(GetDeviceCaps(hdc, PLANES)),
                                static_cast<UINT>(GetDeviceCaps(hdc, BITSPIXEL)), nullptr);
  if (!bitmap) return nullptr;
  const int dpiX = GetDeviceCaps(hdc, LOGPIXELSX), dpiY = GetDeviceCaps(hdc, LOGPIXELSY);
  CDC memory;
  if (!memory.CreateCompatibleDC(&window.dc)) {
    DeleteObject(bitmap);
    return nullptr;
  }
  HGDIOBJ old = ::SelectObject(memory.m_hDC, bitmap);
  RECT fill{0, 0, size.x, size.y};
  HBRUSH background = CreateSolidBrush(GetSysColor(COLOR_WINDOW));
  FillRect(memory.m_hDC, &fill, background);
  DeleteObject(background);
  context->m_nXOrigin = -((area.left * dpiX + 127) / 254);
  context->m_nYOrigin = -((area.top * dpiY + 127) / 254);
  InitMappingMode(&memory, 1000, 0);
  for (CBaseGraph* object : parts) object->DrawThisObject(context, &memory, 1);
  ResetDCA(&memory);
  ::SelectObject(memory.m_hDC, old);
  memory.DeleteDC();
  return bitmap;
}

int CGraphList::GetMetafileDesc(CGraphContext* context, METAFILEPICT* picture) {
  if (!context || !picture) return 0;
  std::vector<CBaseGraph*> parts;
  RECT area{};
  if (!PictureObjects(*this, context, parts, area)) return 0;
  SavedView saved(context);
  context->m_nZoom = 1000;
  ViewDC window(context);
  CMetaFileDC meta;
  if (!meta.Create()) return 0;
  meta.SetAttribDC(window.dc.m_hDC);
  context->m_nXOrigin = 0;
  context->m_nYOrigin = 0;
  for (CBaseGraph* object : parts) {
    const POINT at = object->GetPosition();
    object->DrawInDC(context, &meta, 7, at.x - area.left, at.y - area.top);
  }
  HMETAFILE metafile = meta.Close();
  if (!metafile) return 0;
  // The suggested size in 0.01 mm, as the picture format has it for this mapping.
  picture->mm = MM_ISOTROPIC;
  picture->xExt = 10 * (area.right - area.left);
  picture->yExt = 10 * (area.bottom - area.top);
  picture->hMF = metafile;
  return 1;
}
