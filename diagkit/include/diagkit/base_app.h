// CGrBaseApp: the application base of a diagram editor. It registers the
// private clipboard format, keeps the list of open diagram documents and
// the current one, owns the drawing cache's lifetime and answers the
// printer's paper size.
#pragma once

#include <diagkit/diagkit_export.h>
#include <mfc/app.h>
#include <mfc/collections.h>
#include <mfc/dc.h>

class CGrBaseDoc;
class CGrBaseTool;

// Name of the diagram clipboard format.
constexpr const char* kDiagramClipboardFormat = "CF_TAVREL_DIAGKIT_GRAPHIC_FORMAT";

class DIAGKIT_EXPORT CGrBaseApp : public CWinApp {
 public:
  // Registers the clipboard format; no document, no tool box, flags 0.
  explicit CGrBaseApp(LPCSTR appName = nullptr);
  ~CGrBaseApp() override;

  // Initialises the drawing cache; TRUE.
  BOOL InitInstance() override;
  // Frees every cached drawing object, then the standard exit.
  int ExitInstance() override;
  // Stores the document as the current one when it differs.
  virtual void CurrentDocChanged(CGrBaseDoc* document);
  // The current document, or null.
  virtual CGrBaseDoc* GetLastCurrentDoc();

  // The printable size of the current printer in 0.1 mm.
  void GetPaperSize(int* width, int* height);
  // A new DC of the current printer, owned by the caller; null without one.
  CDC* GetPrinterDC();

  CGrBaseTool* m_pToolBox;
  HWND m_hToolBox;
  UINT m_nClipboardFormat;
  CPtrList m_DocumentList;
  CGrBaseDoc* m_pCurrentDoc;
  int m_nCurrentViewKind;
  int m_bMetaFile;
  int m_bPositionGrid;
  int m_nMovingDrawingMode;

 protected:
  // The print set-up dialog; then every document takes the printer's page
  // size and repaints its views.
  void OnPrintSetup();
  DECLARE_MESSAGE_MAP()
};
