// CGrBaseApp's commands: the standard new and open commands and the print
// set-up that gives every open diagram the new printer's page size.
#include <diagkit/base_app.h>
#include <diagkit/base_doc.h>
#include <mfc/cmd_target.h>

namespace {

// Standard file command identifiers.
constexpr UINT kFileNew = 0xE100;
constexpr UINT kFileOpen = 0xE101;
constexpr UINT kFilePrintSetup = 0xE106;

}  // namespace

BEGIN_MESSAGE_MAP(CGrBaseApp, CWinApp)
ON_COMMAND(kFileNew, OnFileNew)
ON_COMMAND(kFileOpen, OnFileOpen)
ON_COMMAND(kFilePrintSetup, OnPrintSetup)
END_MESSAGE_MAP()

void CGrBaseApp::OnPrintSetup() {
  OnFilePrintSetup();
  for (POSITION pos = m_DocumentList.GetHeadPosition(); pos;) {
    auto* document = static_cast<CGrBaseDoc*>(m_DocumentList.GetNext(pos));
    document->m_GraphList.GetPrinterFormat();
    document->UpdateAllViews(nullptr, 0, nullptr);
  }
}
