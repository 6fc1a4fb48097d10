// CGrBaseView: printing the diagram sheet by sheet, and the normal and
// global print and preview commands.
#include <diagkit/base_doc.h>
#include <diagkit/gr_comment.h>
#include <diagkit/gr_view.h>
#include <gdikit/mapping.h>
#include <mfc/module_state.h>
#include <win/resources.h>

namespace {

// Standard print commands of the view printing.
constexpr UINT kFilePrint = 0xE107;
constexpr UINT kFilePrintPreview = 0xE109;

}  // namespace

BOOL CGrBaseView::OnPreparePrinting(CPrintInfo* info) { return DoPreparePrinting(info); }

// The page size is stored before InitPrint and the page count, so that both find the size of the
// device printed on.
void CGrBaseView::OnBeginPrinting(CDC* dc, CPrintInfo* info) {
  CGraphList* list = m_GraphContext.m_pGraphList;
  if (!list) return;
  const int dpiX = dc->GetDeviceCaps(LOGPIXELSX), dpiY = dc->GetDeviceCaps(LOGPIXELSY);
  // A device that reports no resolution would cause a division by zero, so the page size set
  // earlier stays in force.
  if (dpiX > 0 && dpiY > 0) {
    // Pixels become 0.1 mm. Multiplying first keeps the fraction of an inch: 4900 pixels at 600
    // dpi give 2074, while dividing first would give 8 * 254 = 2032.
    list->m_nPageWidth = dc->GetDeviceCaps(HORZRES) * 254 / dpiX;
    list->m_nPageHeight = dc->GetDeviceCaps(VERTRES) * 254 / dpiY;
  }
  list->InitPrint();
  info->SetMaxPage(static_cast<UINT>(list->GetNumberOfPrintPages()));
}

void CGrBaseView::OnPrint(CDC* dc, CPrintInfo* info) {
  CGraphList* list = m_GraphContext.m_pGraphList;
  if (!list) return;
  ResetDCA(dc);
  list->HandlePrint(&m_GraphContext, dc, info->m_nCurPage);
}

void CGrBaseView::OnEndPrinting(CDC*, CPrintInfo*) {
  // A null sender leaves no view out, so this one is refreshed too.
  if (CGrBaseDoc* document = GetDocument()) document->UpdateAllViews(nullptr, 0, nullptr);
}

void CGrBaseView::OnNormalPrint() {
  // A confirmed global print leaves this flag at 1, so the normal commands must clear it before
  // they post.
  if (CGraphList* list = m_GraphContext.m_pGraphList) list->m_bSeveralPages = 0;
  PostMessage(WM_COMMAND, kFilePrint, 0);
}

void CGrBaseView::OnNormalPreview() {
  if (CGraphList* list = m_GraphContext.m_pGraphList) list->m_bSeveralPages = 0;
  PostMessage(WM_COMMAND, kFilePrintPreview, 0);
}

// The flag is set before the dialog is built and stays set after OK, because the posted command
// runs only once this method has returned. Any other result puts it back to 0.
void CGrBaseView::GlobalPrint(int variant, UINT command) {
  CGraphList* list = m_GraphContext.m_pGraphList;
  if (!list) return;
  list->m_bSeveralPages = 1;
  CGrGlobal options(this, list, variant);
  if (options.DoModal() == IDOK)
    PostMessage(WM_COMMAND, command, 0);
  else
    list->m_bSeveralPages = 0;
}

void CGrBaseView::OnGlobalPrint() { GlobalPrint(0, kFilePrint); }

void CGrBaseView::OnGlobalPreview() {
  // Without a preview template in the resources the dialog falls back to variant 0, the one global
  // printing uses.
  const bool ownPreviewDialog =
      ::FindResource(AfxGetResourceHandle(), MAKEINTRESOURCE(kGlobalPreviewTemplate), RT_DIALOG) != nullptr;
  GlobalPrint(ownPreviewDialog ? 1 : 0, kFilePrintPreview);
}
