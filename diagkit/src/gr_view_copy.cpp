// CGrBaseView: copying to the clipboard in three formats: the private
// block of the selected objects, a bitmap and a metafile picture.
#include <diagkit/base_app.h>
#include <diagkit/base_graph.h>
#include <diagkit/gr_view.h>
#include <mfc/app.h>
#include <mfc/module_state.h>
#include <win/clipboard.h>
#include <win/gdi_print.h>
#include <win/kernel.h>

namespace {

constexpr const char* kNoGraphic = "No graphic !";
constexpr const char* kNoMemory = "Not enough memory !\r\nNothing done.";
constexpr const char* kNoBitmapMetafileOnly =
    "Not enough memory to create a large bitmap !\r\nGraphic copied only as a metafile picture.";
constexpr const char* kNoBitmap = "Not enough memory to create a large bitmap !\r\nNothing done.";
constexpr const char* kClipboardError = "Error while putting image in the clipboard !";

// The handles of one copy; whatever the clipboard did not take is freed
// when the copy ends.
struct CopyHandles {
  HGLOBAL block = nullptr;
  HGLOBAL picture = nullptr;
  HBITMAP bitmap = nullptr;

  CopyHandles() = default;
  CopyHandles(const CopyHandles&) = delete;
  CopyHandles& operator=(const CopyHandles&) = delete;
  ~CopyHandles() {
    if (block) GlobalFree(block);
    FreePicture();
    if (bitmap) DeleteObject(bitmap);
  }
  // A metafile picture block with its metafile.
  void FreePicture() {
    if (!picture) return;
    if (auto* desc = static_cast<METAFILEPICT*>(GlobalLock(picture))) {
      if (desc->hMF) DeleteMetaFile(desc->hMF);
      GlobalUnlock(picture);
    }
    GlobalFree(picture);
    picture = nullptr;
  }
};

// Hands `handle` to the clipboard under `format`; the clipboard owns it
// from then on and the variable is cleared. False when refused.
template <class Handle>
bool Put(UINT format, Handle& handle) {
  if (!handle) return true;
  if (!SetClipboardData(format, handle)) return false;
  handle = nullptr;
  return true;
}

}  // namespace

int CGrBaseView::DoEditCopy() {
  CWaitCursor wait;
  CGraphList* list = m_GraphContext.m_pGraphList;
  if (!list) return 0;
  if (list->m_ObjectList.IsEmpty()) {
    AfxMessageBox(kNoGraphic, MB_OK);
    return 1;
  }
  CopyHandles handles;
  const bool selection = !m_GraphContext.m_SelectList.IsEmpty();
  if (selection) {
    bool onImage = false;
    for (POSITION pos = list->m_ObjectList.GetHeadPosition(); pos && !onImage;)
      onImage = static_cast<CBaseGraph*>(list->m_ObjectList.GetNext(pos))->IsOnImage(&m_GraphContext) != 0;
    if (!onImage) return 1;
    handles.block = list->GetSelectedObjectsDescription(&m_GraphContext);
    if (!handles.block) {
      AfxMessageBox(kNoMemory, MB_OK);
      return 0;
    }
  }
  auto* app = dynamic_cast<CGrBaseApp*>(AfxGetApp());
  if (app && app->m_bMetaFile) {
    handles.picture = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE | GMEM_ZEROINIT, sizeof(METAFILEPICT));
    bool made = false;
    if (auto* desc = handles.picture ? static_cast<METAFILEPICT*>(GlobalLock(handles.picture)) : nullptr) {
      made = list->GetMetafileDesc(&m_GraphContext, desc) != 0;
      GlobalUnlock(handles.picture);
    }
    if (!made) {
      if (!selection) return 1;
      AfxMessageBox(kNoMemory, MB_OK);
      return 0;
    }
  }
  handles.bitmap = list->GetBitmapHandle(&m_GraphContext);
  if (!handles.bitmap) {
    if (!handles.picture) {
      AfxMessageBox(kNoBitmap, MB_OK);
      return 0;
    }
    AfxMessageBox(kNoBitmapMetafileOnly, MB_OK);
  }
  bool ok = OpenClipboard(m_hWnd) != FALSE;
  if (ok) {
    ok = EmptyClipboard() != FALSE;
    if (ok) {
      // Every format is offered, each refusal noted.
      ok = Put(app ? app->m_nClipboardFormat : 0, handles.block);
      ok = Put(CF_BITMAP, handles.bitmap) && ok;
      ok = Put(CF_METAFILEPICT, handles.picture) && ok;
    }
    ok = CloseClipboard() != FALSE && ok;
  }
  if (!ok) {
    AfxMessageBox(kClipboardError, MB_OK);
    return 0;
  }
  return 1;
}
