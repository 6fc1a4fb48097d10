// CGrBaseApp: the application base of a diagram editor: clipboard format,
// document list, drawing-cache lifetime and the printer's paper size.
#include <diagkit/base_app.h>
#include <gdikit/gdi_cache.h>
#include <gdikit/mapping.h>
#include <win/clipboard.h>
#include <win/devmode.h>
#include <win/gdi_print.h>
#include <win/kernel.h>

#include <string>

namespace {

// The printer set-up of the application, locked for the life of the object.
class LockedSetup {
 public:
  // Both handles are needed before either is locked. If only one lock succeeds, Locked() is false
  // and the destructor still releases that one.
  LockedSetup(HGLOBAL devMode, HGLOBAL devNames) : devMode_(devMode), devNames_(devNames) {
    if (!devMode_ || !devNames_) return;
    mode_ = GlobalLock(devMode_);
    names_ = static_cast<const DEVNAMES*>(GlobalLock(devNames_));
  }
  ~LockedSetup() {
    if (mode_) GlobalUnlock(devMode_);
    if (names_) GlobalUnlock(devNames_);
  }
  // A copy would unlock the same handles a second time.
  LockedSetup(const LockedSetup&) = delete;
  LockedSetup& operator=(const LockedSetup&) = delete;

  bool Locked() const { return mode_ && names_; }
  // A DC made from the set-up, or null.
  HDC CreateDC() const {
    // Call only when Locked() is true, since names_ is dereferenced here. The DEVNAMES offsets
    // count characters from the start of the structure, so the strings are valid only while the
    // block stays locked.
    const char* base = reinterpret_cast<const char*>(names_);
    return ::CreateDC(base + names_->wDriverOffset, base + names_->wDeviceOffset,
                      base + names_->wOutputOffset, mode_);
  }

 private:
  HGLOBAL devMode_;
  HGLOBAL devNames_;
  void* mode_ = nullptr;
  const DEVNAMES* names_ = nullptr;
};

}  // namespace

CGrBaseApp::CGrBaseApp(LPCSTR appName)
    : CWinApp(appName),
      m_pToolBox(nullptr),
      m_hToolBox(nullptr),
      m_nClipboardFormat(RegisterClipboardFormat(kDiagramClipboardFormat)),
      m_DocumentList(10),
      m_pCurrentDoc(nullptr),
      m_nCurrentViewKind(0),
      m_bMetaFile(0),
      m_bPositionGrid(0),
      m_nMovingDrawingMode(0) {}

CGrBaseApp::~CGrBaseApp() = default;

BOOL CGrBaseApp::InitInstance() {
  InitGraphics();
  return TRUE;
}

int CGrBaseApp::ExitInstance() {
  // The cached GDI objects go before the base class ends the application; its result is the exit
  // code.
  FreeAllGDIObjects();
  return CWinApp::ExitInstance();
}

void CGrBaseApp::CurrentDocChanged(CGrBaseDoc* document) {
  if (document != m_pCurrentDoc) m_pCurrentDoc = document;
}

// Null when no document has become current or the current one was destroyed, as ~CGrBaseDoc clears
// the pointer.
CGrBaseDoc* CGrBaseApp::GetLastCurrentDoc() { return m_pCurrentDoc; }

void CGrBaseApp::GetPaperSize(int* width, int* height) {
  LockedSetup setup(m_hDevMode, m_hDevNames);
  if (!setup.Locked()) {
    GetDefaultPrinterFormat(width, height);
    return;
  }
  HDC printer = setup.CreateDC();
  if (!printer) {
    // The program goes on with the default printer's format.
    MessageBox(nullptr, "CANNOT LOAD PRINTER DRIVER", m_pszAppName, MB_OK | MB_ICONSTOP | MB_SYSTEMMODAL);
    GetDefaultPrinterFormat(width, height);
    return;
  }
  const int dpiX = GetDeviceCaps(printer, LOGPIXELSX), dpiY = GetDeviceCaps(printer, LOGPIXELSY);
  if (dpiX != 0 && dpiY != 0) {
    // An inch has 254 tenths of a millimetre, so 4800 pixels at 600 dpi give 2032. Multiplying
    // first keeps the precision. If the driver reports a resolution of 0, the outputs stay as the
    // caller set them.
    if (width) *width = GetDeviceCaps(printer, HORZRES) * 254 / dpiX;
    if (height) *height = GetDeviceCaps(printer, VERTRES) * 254 / dpiY;
  }
  DeleteDC(printer);
}

// Returns a new CDC that the caller must delete, which also deletes the attached printer DC, or
// null when no printer can be opened.
CDC* CGrBaseApp::GetPrinterDC() {
  HDC printer = nullptr;
  LockedSetup setup(m_hDevMode, m_hDevNames);
  if (setup.Locked()) {
    printer = setup.CreateDC();
  } else {
    char entry[256] = "";
    GetProfileString("windows", "device", "", entry, sizeof entry);
    const std::string text = entry;
    // The entry reads device, driver, port, while CreateDC wants the driver first.
    // "Laser,winspool,LPT1:" gives driver "winspool", device "Laser" and port "LPT1:". Without a
    // second comma the driver runs to the end and the port is empty; without any comma no DC is
    // made.
    const size_t first = text.find(',');
    if (!text.empty() && first != std::string::npos) {
      const size_t second = text.find(',', first + 1);
      const std::string device = text.substr(0, first);
      const std::string driver =
          text.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
      const std::string port = second == std::string::npos ? "" : text.substr(second + 1);
      printer = ::CreateDC(driver.c_str(), device.c_str(), port.c_str(), nullptr);
    }
  }
  if (!printer) return nullptr;
  CDC* dc = new CDC;
  dc->Attach(printer);
  return dc;
}
