// Printing: printer device contexts, documents and pages, and metafiles.
//
// Every printer writes PDF. CreateDC(driver, device, port) makes the DC of
// printer `device`; its port is the output file, or a folder in which each
// document gets its own file named after the document. The profile section
// named after the device may give "Paper" (A3, A4, A5, Letter, Legal, or
// "<width>x<height>" in millimetres) and "Resolution" (dots per inch); the
// defaults are A4 and 600. A DEVMODE given to CreateDC overrides them with
// its paper size (or length and width), orientation and print quality. The
// file appears when the document ends; an aborted document leaves no file.
#pragma once

#include <win/devmode.h>
#include <win/gdi.h>

struct DOCINFO {
  int cbSize;
  LPCSTR lpszDocName;
  // Output file instead of the printer's port; NULL for the port.
  LPCSTR lpszOutput;
  LPCSTR lpszDatatype;
  DWORD fwType;
};
using DOCINFOA = DOCINFO;

// Called while pages are sent; FALSE cancels the document.
using ABORTPROC = BOOL (*)(HDC dc, int error);

constexpr int SP_ERROR = -1;
constexpr int SP_APPABORT = -2;
constexpr int SP_USERABORT = -3;
constexpr int SP_OUTOFDISK = -4;

extern "C" {

// Starts a document; returns a job number above 0, or SP_ERROR.
WINGDI_EXPORT int StartDoc(HDC dc, const DOCINFO* info);
WINGDI_EXPORT int StartPage(HDC dc);
// Ends the page, calling the abort procedure; a value above 0 on success.
WINGDI_EXPORT int EndPage(HDC dc);
// Ends the document (and its open page) and writes the file.
WINGDI_EXPORT int EndDoc(HDC dc);
// Drops the document; no file is left.
WINGDI_EXPORT int AbortDoc(HDC dc);
// NULL removes the abort procedure.
WINGDI_EXPORT int SetAbortProc(HDC dc, ABORTPROC proc);

// A DC that records the calls made on it (the file name is not used: the
// metafile lives in memory).
WINGDI_EXPORT HDC CreateMetaFile(LPCSTR file);
WINGDI_EXPORT HMETAFILE CloseMetaFile(HDC dc);
// Plays the recorded calls in the DC's current mapping; the DC's state is
// restored afterwards.
WINGDI_EXPORT BOOL PlayMetaFile(HDC dc, HMETAFILE metafile);
WINGDI_EXPORT BOOL DeleteMetaFile(HMETAFILE metafile);

}  // extern "C"

namespace win {

enum class PrintOp { StartDoc, StartPage, EndPage };
// The next `count` calls of the operation fail.
WINGDI_EXPORT void FailPrintingForTesting(PrintOp op, int count);
// The error code that the spooler hands the abort procedure (0: none).
WINGDI_EXPORT void SetPrinterErrorForTesting(int error);
// Path of the file the DC's last document was written to ("" when none).
WINGDI_EXPORT const char* LastPrintedFile(HDC dc);

}  // namespace win
