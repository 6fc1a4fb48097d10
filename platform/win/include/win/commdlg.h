// The common dialogs (libwincomdlg): opening and saving files, printing and
// print set-up, and the modeless find and replace dialogs. Their templates
// are compiled into the library; the control ids below let a test script
// answer them like any other dialog.
#pragma once

#include <win/controls.h>
#include <win/devmode.h>
#include <win/dialogs.h>
#include <wincomdlg/wincomdlg_export.h>

using LPOFNHOOKPROC = UINT_PTR (*)(HWND, UINT, WPARAM, LPARAM);
using LPPRINTHOOKPROC = UINT_PTR (*)(HWND, UINT, WPARAM, LPARAM);
using LPSETUPHOOKPROC = UINT_PTR (*)(HWND, UINT, WPARAM, LPARAM);
using LPFRHOOKPROC = UINT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

// ---- control ids of the dialogs -------------------------------------------
constexpr int pshHelp = 0x040E;  // Help button
constexpr int psh1 = 0x0400;     // print: Setup; replace: Replace
constexpr int psh2 = 0x0401;     // replace: Replace All
constexpr int chx1 = 0x0410;     // file: read only; print: to file; find: whole word
constexpr int chx2 = 0x0411;     // print: collate; find: match case
constexpr int rad1 = 0x0420;     // print: all pages; setup: portrait; find: up
constexpr int rad2 = 0x0421;     // print: selection; setup: landscape; find: down
constexpr int rad3 = 0x0422;     // print: pages; setup: default printer
constexpr int rad4 = 0x0423;     // setup: specific printer
constexpr int stc1 = 0x0440;     // file: current directory; print: printer name
constexpr int lst1 = 0x0460;     // file: files
constexpr int lst2 = 0x0461;     // file: directories
constexpr int cmb1 = 0x0470;     // file: filters; setup: printers
constexpr int cmb2 = 0x0471;     // setup: paper sizes
constexpr int edt1 = 0x0480;     // file: name; print: from page; find: find what
constexpr int edt2 = 0x0481;     // print: to page; replace: replace with
constexpr int edt3 = 0x0482;     // print: copies

// Template numbers of the dialogs in libwincomdlg.
constexpr int FILEOPENORD = 1536;
constexpr int PRINTDLGORD = 1538;
constexpr int PRNSETUPDLGORD = 1539;
constexpr int FINDDLGORD = 1540;
constexpr int REPLACEDLGORD = 1541;

extern "C" {

// ---- errors ----------------------------------------------------------------
constexpr DWORD CDERR_STRUCTSIZE = 0x0001;
constexpr DWORD CDERR_INITIALIZATION = 0x0002;
constexpr DWORD CDERR_NOTEMPLATE = 0x0003;
constexpr DWORD CDERR_MEMALLOCFAILURE = 0x0009;
constexpr DWORD CDERR_MEMLOCKFAILURE = 0x000A;
constexpr DWORD PDERR_CREATEICFAILURE = 0x100A;
constexpr DWORD PDERR_NODEVICES = 0x1007;
constexpr DWORD PDERR_NODEFAULTPRN = 0x1008;
constexpr DWORD PDERR_RETDEFFAILURE = 0x1009;
constexpr DWORD FNERR_INVALIDFILENAME = 0x3002;
constexpr DWORD FNERR_BUFFERTOOSMALL = 0x3003;
constexpr DWORD FRERR_BUFFERLENGTHZERO = 0x4001;
// Why the last common dialog of the thread failed; 0 when it was cancelled
// or succeeded.
WINCOMDLG_EXPORT DWORD CommDlgExtendedError(void);

// ---- opening and saving files -----------------------------------------------
constexpr DWORD OFN_READONLY = 0x00000001;
constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
constexpr DWORD OFN_SHOWHELP = 0x00000010;
constexpr DWORD OFN_NOVALIDATE = 0x00000100;
constexpr DWORD OFN_EXTENSIONDIFFERENT = 0x00000400;
constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
constexpr DWORD OFN_CREATEPROMPT = 0x00002000;
constexpr DWORD OFN_NOREADONLYRETURN = 0x00008000;
constexpr DWORD OFN_NOTESTFILECREATE = 0x00010000;

struct OPENFILENAME {
  DWORD lStructSize;
  HWND hwndOwner;
  HINSTANCE hInstance;
  // Pairs of a description and ";"-separated patterns, each zero-ended,
  // the list ended by a second zero.
  LPCSTR lpstrFilter;
  LPSTR lpstrCustomFilter;
  DWORD nMaxCustFilter;
  DWORD nFilterIndex;  // from 1
  // In: the initial name (or empty); out: the full path chosen.
  LPSTR lpstrFile;
  DWORD nMaxFile;
  LPSTR lpstrFileTitle;  // out: the name without its directory
  DWORD nMaxFileTitle;
  LPCSTR lpstrInitialDir;
  LPCSTR lpstrTitle;
  DWORD Flags;
  WORD nFileOffset;     // of the name in lpstrFile
  WORD nFileExtension;  // of the extension in lpstrFile (0: none)
  LPCSTR lpstrDefExt;   // added to a name given without extension
  LPARAM lCustData;
  LPOFNHOOKPROC lpfnHook;
  LPCSTR lpTemplateName;
};
using LPOPENFILENAME = OPENFILENAME*;

// The open dialog: the chosen file's path goes to lpstrFile (the directory
// separator is "/"). With OFN_FILEMUSTEXIST a name that is not there shows a
// message and the dialog stays. FALSE when cancelled or failed (see
// CommDlgExtendedError; FNERR_BUFFERTOOSMALL leaves the size needed in the
// first two bytes of lpstrFile).
WINCOMDLG_EXPORT BOOL GetOpenFileName(LPOPENFILENAME info);
// The save dialog: as the open dialog, and with OFN_OVERWRITEPROMPT an
// existing file is only chosen when the question whether to replace it is
// answered Yes.
WINCOMDLG_EXPORT BOOL GetSaveFileName(LPOPENFILENAME info);

// ---- printing ----------------------------------------------------------------
constexpr DWORD PD_ALLPAGES = 0x00000000;
constexpr DWORD PD_SELECTION = 0x00000001;
constexpr DWORD PD_PAGENUMS = 0x00000002;
constexpr DWORD PD_NOSELECTION = 0x00000004;
constexpr DWORD PD_NOPAGENUMS = 0x00000008;
constexpr DWORD PD_COLLATE = 0x00000010;
constexpr DWORD PD_PRINTTOFILE = 0x00000020;
constexpr DWORD PD_PRINTSETUP = 0x00000040;
constexpr DWORD PD_NOWARNING = 0x00000080;
constexpr DWORD PD_RETURNDC = 0x00000100;
constexpr DWORD PD_RETURNIC = 0x00000200;
constexpr DWORD PD_RETURNDEFAULT = 0x00000400;
constexpr DWORD PD_SHOWHELP = 0x00000800;
constexpr DWORD PD_USEDEVMODECOPIES = 0x00040000;
constexpr DWORD PD_DISABLEPRINTTOFILE = 0x00080000;
constexpr DWORD PD_HIDEPRINTTOFILE = 0x00100000;

struct PRINTDLG {
  DWORD lStructSize;
  HWND hwndOwner;
  HGLOBAL hDevMode;   // moveable block holding a DEVMODE
  HGLOBAL hDevNames;  // moveable block holding a DEVNAMES and its texts
  HDC hDC;
  DWORD Flags;
  WORD nFromPage;
  WORD nToPage;
  WORD nMinPage;
  WORD nMaxPage;
  WORD nCopies;
  HINSTANCE hInstance;
  LPARAM lCustData;
  LPPRINTHOOKPROC lpfnPrintHook;
  LPSETUPHOOKPROC lpfnSetupHook;
  LPCSTR lpPrintTemplateName;
  LPCSTR lpSetupTemplateName;
  HGLOBAL hPrintTemplate;
  HGLOBAL hSetupTemplate;
};
using LPPRINTDLG = PRINTDLG*;

// The print dialog, or with PD_PRINTSETUP the print set-up dialog. The
// printers are the entries "name=driver,port" of the [devices] section of
// win.ini; the default printer is the [windows] "device" entry
// ("name,driver,port"). On OK the chosen printer's DEVMODE (paper,
// orientation, copies) and DEVNAMES go to hDevMode and hDevNames (blocks the
// caller passed are reused, else new ones are made and become the caller's),
// the page range and copies to their fields, and with PD_RETURNDC a DC made
// with CreateDC from them to hDC. PD_RETURNDEFAULT fills the blocks for the
// default printer without a dialog. FALSE when cancelled or failed (see
// CommDlgExtendedError).
WINCOMDLG_EXPORT BOOL PrintDlg(LPPRINTDLG info);

// ---- find and replace ------------------------------------------------------------
constexpr DWORD FR_DOWN = 0x00000001;
constexpr DWORD FR_WHOLEWORD = 0x00000002;
constexpr DWORD FR_MATCHCASE = 0x00000004;
constexpr DWORD FR_FINDNEXT = 0x00000008;
constexpr DWORD FR_REPLACE = 0x00000010;
constexpr DWORD FR_REPLACEALL = 0x00000020;
constexpr DWORD FR_DIALOGTERM = 0x00000040;
constexpr DWORD FR_SHOWHELP = 0x00000080;
constexpr DWORD FR_NOUPDOWN = 0x00000400;
constexpr DWORD FR_NOMATCHCASE = 0x00000800;
constexpr DWORD FR_NOWHOLEWORD = 0x00001000;
constexpr DWORD FR_HIDEUPDOWN = 0x00004000;
constexpr DWORD FR_HIDEMATCHCASE = 0x00008000;
constexpr DWORD FR_HIDEWHOLEWORD = 0x00010000;

struct FINDREPLACE {
  DWORD lStructSize;
  HWND hwndOwner;
  HINSTANCE hInstance;
  DWORD Flags;
  LPSTR lpstrFindWhat;
  LPSTR lpstrReplaceWith;
  WORD wFindWhatLen;
  WORD wReplaceWithLen;
  LPARAM lCustData;
  LPFRHOOKPROC lpfnHook;
  LPCSTR lpTemplateName;
};
using LPFINDREPLACE = FINDREPLACE*;

// The message (registered under this name) that the find and replace
// dialogs send to hwndOwner with the FINDREPLACE in lParam.
#define FINDMSGSTRING "commdlg_FindReplace"

// The modeless find dialog; returns its window, NULL on failure. The
// FINDREPLACE must live until the dialog ends. At each request (Find Next,
// Replace, Replace All, closing) the dialog writes the texts and flags into
// it and sends FINDMSGSTRING to the owner that hwndOwner names at that
// moment; closing sends FR_DIALOGTERM and destroys the dialog. The owner's
// message loop passes messages through IsDialogMessage.
WINCOMDLG_EXPORT HWND FindText(LPFINDREPLACE info);
// The modeless replace dialog, with a replacement text.
WINCOMDLG_EXPORT HWND ReplaceText(LPFINDREPLACE info);

}  // extern "C"
