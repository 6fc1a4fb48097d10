// CView: a child window showing a document, drawn by OnDraw on screen and,
// page by page, on a printer; CPrintInfo carries a print job's state.
#pragma once

#include <mfc/dc.h>
#include <mfc/document.h>
#include <mfc/wnd.h>

class CPrintDialog;

// The id of the frame's view window.
constexpr UINT AFX_IDW_PANE_FIRST = 0xE900;

struct WINMFC_EXPORT CPrintInfo {
  CPrintInfo();
  ~CPrintInfo();
  CPrintInfo(const CPrintInfo&) = delete;
  CPrintInfo& operator=(const CPrintInfo&) = delete;

  void SetMinPage(UINT nMinPage);
  void SetMaxPage(UINT nMaxPage);
  UINT GetMinPage() const { return min_page_; }
  UINT GetMaxPage() const { return max_page_; }
  UINT GetFromPage() const { return from_page_; }
  UINT GetToPage() const { return to_page_; }
  void SetFromToPages(UINT from, UINT to) { from_page_ = from, to_page_ = to; }

  CPrintDialog* m_pPD;
  BOOL m_bDirect;
  BOOL m_bPreview;
  BOOL m_bContinuePrinting;
  UINT m_nCurPage;
  UINT m_nNumPreviewPages;
  CString m_strPageDesc;
  LPVOID m_lpUserData;
  CRect m_rectDraw;

 private:
  UINT min_page_ = 1;
  UINT max_page_ = 0xFFFF;
  UINT from_page_ = 1;
  UINT to_page_ = 0xFFFF;
};

class WINMFC_EXPORT CView : public CWnd {
  DECLARE_DYNAMIC(CView)
 public:
  ~CView() override;
  CDocument* GetDocument() const { return m_pDocument; }
  // The frame holding the view.
  CFrameWnd* GetParentFrame() const;

  virtual void OnInitialUpdate();
  // The document changed; the base repaints the whole view.
  virtual void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint);
  virtual void OnDraw(CDC* pDC) = 0;
  virtual void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr);
  virtual void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView);
  virtual BOOL OnPreparePrinting(CPrintInfo* pInfo);
  // Shows the print dialog with the application's printer defaults (or
  // takes them as they are for a direct job); FALSE when cancelled.
  BOOL DoPreparePrinting(CPrintInfo* pInfo);
  virtual void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo);
  virtual void OnPrint(CDC* pDC, CPrintInfo* pInfo);
  virtual void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo);
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  void PostNcDestroy() override;

  CDocument* m_pDocument = nullptr;

 protected:
  CView() = default;
  int OnCreate(LPCREATESTRUCT lpcs);
  void OnDestroy();
  void OnPaint();
  int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
  void OnFilePrint();
  void OnFilePrintPreview();
  DECLARE_MESSAGE_MAP()
  friend class CDocument;
};

// Shows the print preview of the view in place of it in its frame.
WINMFC_EXPORT void AfxShowPrintPreview(CView* view);
