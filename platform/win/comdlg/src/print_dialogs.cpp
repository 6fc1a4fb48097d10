// PrintDlg: the print dialog (printer, page range, copies) and the print
// set-up dialog (printer, orientation, paper), over the printers of win.ini.
#include <win/kernel.h>

#include <string>
#include <vector>

#include "comdlg_support.h"
#include "printers.h"

namespace wincomdlg {
namespace {

// PrintDlg gathers the printers and the caller's settings into one PrintState, lets StartingPoint
// choose a printer and DEVMODE, and then runs one of two modal dialogs unless PD_RETURNDEFAULT is
// set. Each dialog procedure keeps a pointer to the state in DWLP_USER; its Initialise function
// fills the controls and its Accept function reads them back and ends the dialog with IDOK.
// PrintProc can also open the set-up dialog on a copy of the state. After IDOK, PrintDlg stores
// pages, copies and the DEVMODE and DEVNAMES blocks for the caller, and creates a device context
// on request.
struct PrintState {
  PRINTDLG* info = nullptr;
  std::vector<Printer> printers;
  std::optional<Printer> defaultPrinter;
  Printer printer;  // the one chosen
  DEVMODE mode{};
  WORD from = 0, to = 0, copies = 1;
};

std::string Describe(const Printer& printer) { return printer.name + " on " + printer.port; }

// The name alone identifies a printer, so a different driver or port in the caller's block does
// not prevent a match.
bool SamePrinter(const Printer& a, const Printer& b) { return a.name == b.name; }

// ---- set-up dialog ----------------------------------------------------------

void InitialiseSetup(HWND dialog, PrintState& state) {
  SetDlgItemText(dialog, stc1,
                 state.defaultPrinter ? ("(" + Describe(*state.defaultPrinter) + ")").c_str() : "(none)");
  int selected = 0;
  for (size_t i = 0; i < state.printers.size(); ++i) {
    SendDlgItemMessage(dialog, cmb1, CB_ADDSTRING, 0,
                       reinterpret_cast<LPARAM>(Describe(state.printers[i]).c_str()));
    // The index in cmb1 must equal the index in state.printers, because AcceptSetup maps the
    // selection back by position.
    if (SamePrinter(state.printers[i], state.printer)) selected = static_cast<int>(i);
  }
  SendDlgItemMessage(dialog, cmb1, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
  const bool usesDefault = state.defaultPrinter && SamePrinter(*state.defaultPrinter, state.printer);
  CheckRadioButton(dialog, rad3, rad4, usesDefault ? rad3 : rad4);
  if (!state.defaultPrinter) EnableWindow(GetDlgItem(dialog, rad3), FALSE);
  CheckRadioButton(dialog, rad1, rad2, state.mode.dmOrientation == DMORIENT_LANDSCAPE ? rad2 : rad1);
  const auto& sizes = PaperSizes();
  for (size_t i = 0; i < sizes.size(); ++i) {
    SendDlgItemMessage(dialog, cmb2, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(sizes[i].name));
    // A paper code outside the offered list leaves cmb2 without a selection, and AcceptSetup then
    // leaves dmPaperSize alone.
    if (sizes[i].code == state.mode.dmPaperSize) SendDlgItemMessage(dialog, cmb2, CB_SETCURSEL, i, 0);
  }
  if (!(state.info->Flags & PD_SHOWHELP)) ShowWindow(GetDlgItem(dialog, pshHelp), SW_HIDE);
}

void AcceptSetup(HWND dialog, PrintState& state) {
  Printer chosen = state.printer;
  if (IsDlgButtonChecked(dialog, rad3) == BST_CHECKED && state.defaultPrinter) {
    chosen = *state.defaultPrinter;
  } else {
    const LRESULT index = SendDlgItemMessage(dialog, cmb1, CB_GETCURSEL, 0, 0);
    if (index >= 0 && static_cast<size_t>(index) < state.printers.size())
      chosen = state.printers[static_cast<size_t>(index)];
  }
  // Another printer starts from its own defaults instead of inheriting the old DEVMODE; the copy
  // count carries over. Orientation and paper are then read from the controls in either case.
  if (!SamePrinter(chosen, state.printer)) {
    const short copies = state.mode.dmCopies;
    state.mode = DefaultDevMode(chosen);
    state.mode.dmCopies = copies;
  }
  state.printer = chosen;
  state.mode.dmFields |= DM_ORIENTATION | DM_PAPERSIZE;
  state.mode.dmOrientation =
      IsDlgButtonChecked(dialog, rad2) == BST_CHECKED ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
  const LRESULT paper = SendDlgItemMessage(dialog, cmb2, CB_GETCURSEL, 0, 0);
  if (paper >= 0 && static_cast<size_t>(paper) < PaperSizes().size())
    state.mode.dmPaperSize = PaperSizes()[static_cast<size_t>(paper)].code;
  EndDialog(dialog, IDOK);
}

INT_PTR SetupProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* state = reinterpret_cast<PrintState*>(GetWindowLongPtr(dialog, DWLP_USER));
  if (message == WM_INITDIALOG) {
    SetWindowLongPtr(dialog, DWLP_USER, lParam);
    InitialiseSetup(dialog, *reinterpret_cast<PrintState*>(lParam));
    return TRUE;
  }
  if (!state || message != WM_COMMAND) return FALSE;
  // Picking a list entry by hand implies the specific printer. CB_SETCURSEL sends no
  // CBN_SELCHANGE, so filling the list does not move the radio button.
  if (LOWORD(wParam) == cmb1 && HIWORD(wParam) == CBN_SELCHANGE)
    CheckRadioButton(dialog, rad3, rad4, rad4);
  else if (LOWORD(wParam) == IDOK)
    AcceptSetup(dialog, *state);
  else if (LOWORD(wParam) == IDCANCEL)
    EndDialog(dialog, IDCANCEL);
  else
    return FALSE;
  return TRUE;
}

// ---- print dialog -------------------------------------------------------------

void ShowPrinter(HWND dialog, const PrintState& state) {
  SetDlgItemText(dialog, stc1, Describe(state.printer).c_str());
}

void InitialisePrint(HWND dialog, PrintState& state) {
  const PRINTDLG& info = *state.info;
  ShowPrinter(dialog, state);
  // PD_PAGENUMS wins over PD_SELECTION when both are set, and neither means all pages.
  const int range = (info.Flags & PD_PAGENUMS) ? rad3 : (info.Flags & PD_SELECTION) ? rad2 : rad1;
  CheckRadioButton(dialog, rad1, rad3, range);
  if (info.Flags & PD_NOSELECTION) EnableWindow(GetDlgItem(dialog, rad2), FALSE);
  if (info.Flags & PD_NOPAGENUMS) {
    for (int id : {rad3, edt1, edt2}) EnableWindow(GetDlgItem(dialog, id), FALSE);
  }
  SetDlgItemInt(dialog, edt1, info.nFromPage, FALSE);
  SetDlgItemInt(dialog, edt2, info.nToPage, FALSE);
  SetDlgItemInt(dialog, edt3, state.copies, FALSE);
  CheckDlgButton(dialog, chx2, (info.Flags & PD_COLLATE) ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(dialog, chx1, (info.Flags & PD_PRINTTOFILE) ? BST_CHECKED : BST_UNCHECKED);
  if (info.Flags & PD_HIDEPRINTTOFILE) ShowWindow(GetDlgItem(dialog, chx1), SW_HIDE);
  if (info.Flags & PD_DISABLEPRINTTOFILE) EnableWindow(GetDlgItem(dialog, chx1), FALSE);
  if (!(info.Flags & PD_SHOWHELP)) ShowWindow(GetDlgItem(dialog, pshHelp), SW_HIDE);
}

void AcceptPrint(HWND dialog, PrintState& state) {
  PRINTDLG& info = *state.info;
  BOOL ok = FALSE;
  const UINT copies = GetDlgItemInt(dialog, edt3, &ok, FALSE);
  // ok is FALSE for empty or non-numeric text. The upper bound also keeps the count within the
  // signed short of dmCopies. Returning without EndDialog leaves the dialog open for a correction,
  // with nothing written yet.
  if (!ok || copies < 1 || copies > 9999) {
    MessageBox(dialog, "The Copies value must be between 1 and 9999.", "Print", MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  const bool pages = IsDlgButtonChecked(dialog, rad3) == BST_CHECKED;
  UINT from = info.nFromPage, to = info.nToPage;
  if (pages) {
    BOOL fromOk = FALSE, toOk = FALSE;
    from = GetDlgItemInt(dialog, edt1, &fromOk, FALSE);
    to = GetDlgItemInt(dialog, edt2, &toOk, FALSE);
    // An empty To field means a single page: From 3 with To blank becomes 3 to 3.
    if (!toOk) to = from;
    // The three comparisons together put both ends in range. With pages 1 to 10 allowed, 4 to 12
    // fails on the maximum and 5 to 2 fails on the order.
    if (!fromOk || from < info.nMinPage || to > info.nMaxPage || from > to) {
      const std::string text = "This value is not within the page range.\nEnter a number between " +
                               std::to_string(info.nMinPage) + " and " + std::to_string(info.nMaxPage) + ".";
      MessageBox(dialog, text.c_str(), "Print", MB_OK | MB_ICONEXCLAMATION);
      return;
    }
  }
  // The casts lose nothing: a checked range ends at nMaxPage or below, which is a WORD, and
  // otherwise the values came from WORD fields.
  state.from = static_cast<WORD>(from);
  state.to = static_cast<WORD>(to);
  state.copies = static_cast<WORD>(copies);
  // These four bits are both input and output, so the old choice is cleared before the new one is
  // recorded.
  info.Flags &= ~(PD_PAGENUMS | PD_SELECTION | PD_COLLATE | PD_PRINTTOFILE);
  if (pages)
    info.Flags |= PD_PAGENUMS;
  else if (IsDlgButtonChecked(dialog, rad2) == BST_CHECKED)
    info.Flags |= PD_SELECTION;
  if (IsDlgButtonChecked(dialog, chx2) == BST_CHECKED) info.Flags |= PD_COLLATE;
  if (IsDlgButtonChecked(dialog, chx1) == BST_CHECKED) info.Flags |= PD_PRINTTOFILE;
  EndDialog(dialog, IDOK);
}

INT_PTR PrintProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* state = reinterpret_cast<PrintState*>(GetWindowLongPtr(dialog, DWLP_USER));
  if (message == WM_INITDIALOG) {
    SetWindowLongPtr(dialog, DWLP_USER, lParam);
    InitialisePrint(dialog, *reinterpret_cast<PrintState*>(lParam));
    return TRUE;
  }
  if (!state || message != WM_COMMAND) return FALSE;
  const int id = LOWORD(wParam);
  // Only typing counts as choosing Pages. SetDlgItemInt also raises EN_CHANGE while the dialog is
  // being filled, and the focus test filters that out.
  if ((id == edt1 || id == edt2) && HIWORD(wParam) == EN_CHANGE && GetFocus() == GetDlgItem(dialog, id)) {
    CheckRadioButton(dialog, rad1, rad3, rad3);
  } else if (id == psh1) {
    // Only the printer and its DEVMODE are taken back from the copy, so copies and page range stay
    // with the print dialog.
    PrintState copy = *state;
    if (DialogBoxParam(Module(), MAKEINTRESOURCE(PRNSETUPDLGORD), dialog, SetupProc,
                       reinterpret_cast<LPARAM>(&copy)) == IDOK) {
      state->printer = copy.printer;
      state->mode = copy.mode;
      ShowPrinter(dialog, *state);
    }
  } else if (id == IDOK) {
    AcceptPrint(dialog, *state);
  } else if (id == IDCANCEL) {
    EndDialog(dialog, IDCANCEL);
  } else {
    return FALSE;
  }
  return TRUE;
}

// ---- PrintDlg -------------------------------------------------------------------

BOOL Fail(DWORD code) {
  SetExtendedError(code);
  return FALSE;
}

// The printer and settings to start from: the caller's blocks when they
// name an installed printer, else the default printer.
bool StartingPoint(PrintState& state) {
  Printer named;
  if (LoadDevNames(state.info->hDevNames, &named)) {
    // The matching win.ini entry is taken, so driver and port come from there and not from the
    // caller's block. If a name is listed twice, the last one wins.
    for (const Printer& printer : state.printers)
      if (SamePrinter(printer, named)) state.printer = printer;
  }
  if (state.printer.name.empty()) {
    if (state.defaultPrinter)
      state.printer = *state.defaultPrinter;
    else if (!state.printers.empty())
      state.printer = state.printers.front();
    else
      return false;
  }
  state.mode = DefaultDevMode(state.printer);
  DEVMODE given{};
  // A DEVMODE made for another printer is ignored, and the defaults just loaded stay.
  if (LoadDevMode(state.info->hDevMode, &given) && state.printer.name == given.dmDeviceName)
    state.mode = given;
  return true;
}

}  // namespace
}  // namespace wincomdlg

using namespace wincomdlg;

extern "C" BOOL PrintDlg(LPPRINTDLG info) {
  SetExtendedError(0);
  if (!info || info->lStructSize < sizeof(PRINTDLG)) return Fail(CDERR_STRUCTSIZE);
  PrintState state;
  state.info = info;
  state.printers = InstalledPrinters();
  state.defaultPrinter = DefaultPrinter();
  if (info->Flags & PD_RETURNDEFAULT) {
    // In this mode the call makes the blocks itself, so the caller must pass null handles;
    // StartingPoint then finds no named printer and takes the default one.
    if (info->hDevMode || info->hDevNames) return Fail(PDERR_RETDEFFAILURE);
    if (!state.defaultPrinter) return Fail(PDERR_NODEFAULTPRN);
  }
  if (!StartingPoint(state)) return Fail(PDERR_NODEVICES);
  // With PD_USEDEVMODECOPIES and dmCopies 3 the count starts at 3; without the flag nCopies is
  // used, and 0 becomes 1.
  state.copies = (info->Flags & PD_USEDEVMODECOPIES) && state.mode.dmCopies > 0
                     ? static_cast<WORD>(state.mode.dmCopies)
                     : (info->nCopies ? info->nCopies : 1);
  // Preset because the set-up dialog does not touch them, so its OK hands the caller back the same
  // numbers.
  state.from = info->nFromPage;
  state.to = info->nToPage;
  if (!(info->Flags & PD_RETURNDEFAULT)) {
    const bool setup = info->Flags & PD_PRINTSETUP;
    const INT_PTR result =
        DialogBoxParam(Module(), MAKEINTRESOURCE(setup ? PRNSETUPDLGORD : PRINTDLGORD), info->hwndOwner,
                       setup ? SetupProc : PrintProc, reinterpret_cast<LPARAM>(&state));
    if (result == -1) return Fail(CDERR_INITIALIZATION);
    // Cancel returns FALSE with the extended error still 0, which is how a caller tells it from a
    // failure.
    if (result != IDOK) return FALSE;
    info->nFromPage = state.from;
    info->nToPage = state.to;
    state.mode.dmCopies = static_cast<short>(state.copies);
    // With PD_USEDEVMODECOPIES the count travels in dmCopies: 3 copies come back as dmCopies 3 and
    // nCopies 1, so the caller does not multiply them.
    info->nCopies = (info->Flags & PD_USEDEVMODECOPIES) ? 1 : state.copies;
  }
  const bool isDefault = state.defaultPrinter && SamePrinter(*state.defaultPrinter, state.printer);
  if (!StoreDevMode(&info->hDevMode, state.mode) ||
      !StoreDevNames(&info->hDevNames, state.printer, isDefault))
    return Fail(CDERR_MEMALLOCFAILURE);
  if (info->Flags & (PD_RETURNDC | PD_RETURNIC)) {
    const char* driver = state.printer.driver.c_str();
    const char* device = state.printer.name.c_str();
    const char* port = state.printer.port.c_str();
    info->hDC = (info->Flags & PD_RETURNDC) ? CreateDC(driver, device, port, &state.mode)
                                            : CreateIC(driver, device, port, &state.mode);
    if (!info->hDC) return Fail(PDERR_CREATEICFAILURE);
  }
  return TRUE;
}
