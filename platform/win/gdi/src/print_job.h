// Printer DCs and their documents: a PDF surface per document, written to
// a temporary file that becomes the output file when the document ends.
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
