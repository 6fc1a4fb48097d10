// Printer DCs and their documents: a PDF surface per document, written to
// a temporary file beside the output file that replaces it when the
// document ends. Only regular files are written, through their links.
#pragma once

#include <win/gdi_print.h>

#include <string>

#include "dc.h"

namespace wingdi {

struct PrintJob {
  std::string port;
  std::string outputPath;
  std::string tempPath;
  std::string lastFile;
  bool documentOpen = false;
  bool pageOpen = false;
  int pages = 0;
  ABORTPROC abortProc = nullptr;
};

// NULL when the device name is missing.
HDC CreatePrinterDC(LPCSTR driver, LPCSTR device, LPCSTR port, const void* devMode);
// Drops an open document and its temporary file.
void AbortPrintJob(DeviceContext& dc);

}  // namespace wingdi
