// Printing of the messages log through pageout on the default printer.
#include <mfc/app.h>
#include <pageout/pageout.h>
#include <win/gdi.h>
#include <win/kernel.h>

#include <string>

#include "default_printer.h"
#include "messages_window.h"
#include "program_resources.h"

namespace srvsetup {

// Prints the message records as one pageout job on the default printer. After the printer is read
// and the job started, the device settings are applied, the page is laid out, and a title zone is
// followed by a zone with the text of each record, from head to tail. Once prn_Start has
// succeeded, every way out must go through prn_End. A false result means that the setup or the
// final prn_End failed.
bool CMessagesWnd::PrintMessages() {
  DefaultPrinter printer;
  if (!ReadDefaultPrinter(&printer)) return false;
  RegisterProgramResources();
  static const char* const footer = " \tPage %p\t%d";
  if (!prn_Start(m_hWnd, GetModuleHandle(nullptr), MAKEINTRESOURCE(kPrintStatusDialog), "Install server side",
                 printer.driver.c_str(), printer.device.c_str(), printer.port.c_str(), 0, 0, 0))
    return false;
  void* devMode = LockApplicationDevMode();
  const int modeSet = prn_SetDevMode(devMode);
  // The lock can give null, which is still passed to prn_SetDevMode but must not be unlocked.
  if (devMode) UnlockApplicationDevMode();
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
  // Both zones use this font, so it is deleted only after prn_End has finished the job.
  DeleteObject(font);
  return printed;
}

}  // namespace srvsetup
