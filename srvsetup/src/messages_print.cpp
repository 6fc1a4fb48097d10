// Printing of the messages log through pageout on the default printer.
#include <mfc/app.h>
#include <pageout/pageout.h>
#include <win/gdi.h>
#include <win/kernel.h>

#include <string>

#include "messages_window.h"
#include "program_resources.h"

namespace srvsetup {
namespace {

struct DefaultPrinter {
  std::string device, driver, port;
};

// The profile's "device" of "windows": device, driver and port separated
// by commas; false when there is none.
bool ReadDefaultPrinter(DefaultPrinter* printer) {
  char text[512] = {};
  GetProfileString("windows", "device", "", text, sizeof text);
  const std::string value = text;
  const size_t first = value.find(',');
  if (value.empty() || first == std::string::npos || first == 0) return false;
  const size_t second = value.find(',', first + 1);
  printer->device = value.substr(0, first);
  printer->driver =
      value.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
  printer->port = second == std::string::npos ? std::string() : value.substr(second + 1);
  return true;
}

void* ApplicationDevMode() {
  CWinApp* app = AfxGetApp();
  return app && app->m_hDevMode ? GlobalLock(app->m_hDevMode) : nullptr;
}

}  // namespace

bool CMessagesWnd::PrintMessages() {
  DefaultPrinter printer;
  if (!ReadDefaultPrinter(&printer)) return false;
  RegisterProgramResources();
  static const char* const footer = " \tPage %p\t%d";
  if (!prn_Start(m_hWnd, GetModuleHandle(nullptr), MAKEINTRESOURCE(kPrintStatusDialog), "Install server side",
                 printer.driver.c_str(), printer.device.c_str(), printer.port.c_str(), 0, 0, 0))
    return false;
  void* devMode = ApplicationDevMode();
  const int modeSet = prn_SetDevMode(devMode);
  if (devMode) GlobalUnlock(AfxGetApp()->m_hDevMode);
  if (!modeSet) {
    prn_End();
    return false;
  }
  HFONT font = CreateFont(35, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
  prn_DefPage(200, 50, 200, 50, 120, 120);
  prn_SetHeader("", 0, nullptr, 0, 0);
  prn_SetFooter(footer, 0, nullptr, 0, 0);
  prn_SkipSpace(300);
  prn_DefZoneText(86, font, 200, 200, 0, nullptr, nullptr);
  prn_AddText("Corvant install messages");
  prn_AddText("");
  prn_EndZone();
  prn_SkipSpace(200);
  prn_DefZoneText(0, font, 20, 200, 0, nullptr, nullptr);
  for (POSITION p = records_.GetHeadPosition(); p;)
    prn_AddText(static_cast<CMessageRecord*>(records_.GetNext(p))->text());
  prn_AddText("");
  prn_AddText("");
  prn_EndZone();
  const bool printed = prn_End() != 0;
  DeleteObject(font);
  return printed;
}

}  // namespace srvsetup
