// The templates of the common dialogs, registered when the library loads.
#include "comdlg_support.h"

namespace wincomdlg {
namespace {

// Builds five dialog templates in memory and registers them under the library's module, so that
// the dialog code can create them by number. Dialog fills in the frame and each builder adds
// controls, whose ids link them to the code that reads and sets them. The order of the controls
// matters: it gives the tab order, lets a label's underlined letter lead to the control after it,
// and bounds the groups. Coordinates are dialog units, not pixels.
constexpr DWORD kTab = WS_TABSTOP;
// Starts a group that runs to the next control with this style. Arrow keys and automatic radio
// buttons work within it, so the first button of a set carries it and the others do not.
constexpr DWORD kGroup = WS_GROUP;
// WS_VISIBLE is not needed here, because DialogBoxParam shows the window itself.
constexpr DWORD kModalStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;

win::DialogTemplate Dialog(int number, const char* caption, int cx, int cy, DWORD style) {
  win::DialogTemplate dialog;
  dialog.name = MAKEINTRESOURCE(number);
  dialog.caption = caption;
  dialog.style = style;
  dialog.x = 20;
  dialog.y = 20;
  dialog.cx = cx;
  dialog.cy = cy;
  return dialog;
}

win::DialogTemplate FileDialog() {
  win::DialogTemplate d = Dialog(FILEOPENORD, "Open", 280, 150, kModalStyle);
  // The height of a combo box includes its dropped list, hence 60 for cmb1. The stc1 text between
  // the Directories label and lst2 takes no focus, so the label's letter still leads to lst2.
  d.controls = {
      Control("Static", -1, "File &Name:", 6, 6, 90, 9, SS_LEFT),
      Control("Edit", edt1, "", 6, 16, 90, 12, ES_AUTOHSCROLL | WS_BORDER | kTab | kGroup),
      Control("ListBox", lst1, "", 6, 32, 90, 68, LBS_SORT | LBS_NOTIFY | WS_VSCROLL | WS_BORDER | kTab),
      Control("Static", -1, "&Directories:", 110, 6, 92, 9, SS_LEFT),
      Control("Static", stc1, "", 110, 16, 92, 9, SS_LEFT | SS_NOPREFIX),
      Control("ListBox", lst2, "", 110, 32, 92, 68,
              LBS_SORT | LBS_NOTIFY | WS_VSCROLL | WS_BORDER | kTab | kGroup),
      Control("Static", -1, "List Files of &Type:", 6, 104, 90, 9, SS_LEFT),
      Control("ComboBox", cmb1, "", 6, 114, 90, 60, CBS_DROPDOWNLIST | WS_VSCROLL | kTab | kGroup),
      Control("Button", chx1, "&Read Only", 110, 114, 60, 12, BS_AUTOCHECKBOX | kTab | kGroup),
      Control("Button", IDOK, "OK", 214, 6, 56, 14, BS_DEFPUSHBUTTON | kTab | kGroup),
      Control("Button", IDCANCEL, "Cancel", 214, 24, 56, 14, BS_PUSHBUTTON | kTab),
      Control("Button", pshHelp, "&Help", 214, 46, 56, 14, BS_PUSHBUTTON | kTab),
  };
  return d;
}

win::DialogTemplate PrintDialog() {
  win::DialogTemplate d = Dialog(PRINTDLGORD, "Print", 240, 134, kModalStyle);
  // rad1 to rad3 form one group, ended by the kGroup of edt1, and the print code treats them as
  // one id range in CheckRadioButton. SS_NOPREFIX shows an ampersand in a printer name as it is.
  // InitialisePrint replaces the "1" in edt3.
  d.controls = {
      Control("Static", -1, "Printer:", 6, 6, 40, 9, SS_LEFT),
      Control("Static", stc1, "", 48, 6, 128, 9, SS_LEFT | SS_NOPREFIX),
      Control("Button", -1, "Print Range", 6, 20, 170, 64, BS_GROUPBOX),
      Control("Button", rad1, "&All", 12, 32, 60, 12, BS_AUTORADIOBUTTON | kTab | kGroup),
      Control("Button", rad2, "S&election", 12, 46, 60, 12, BS_AUTORADIOBUTTON),
      Control("Button", rad3, "&Pages", 12, 60, 40, 12, BS_AUTORADIOBUTTON),
      Control("Static", -1, "&From:", 56, 62, 22, 9, SS_RIGHT),
      Control("Edit", edt1, "", 80, 60, 26, 12, ES_AUTOHSCROLL | WS_BORDER | kTab | kGroup),
      Control("Static", -1, "&To:", 110, 62, 16, 9, SS_RIGHT),
      Control("Edit", edt2, "", 128, 60, 26, 12, ES_AUTOHSCROLL | WS_BORDER | kTab),
      Control("Static", -1, "&Copies:", 6, 92, 30, 9, SS_LEFT),
      Control("Edit", edt3, "1", 40, 90, 26, 12, ES_AUTOHSCROLL | WS_BORDER | kTab | kGroup),
      Control("Button", chx2, "Collate Cop&ies", 76, 90, 70, 12, BS_AUTOCHECKBOX | kTab),
      Control("Button", chx1, "Print to Fi&le", 6, 110, 70, 12, BS_AUTOCHECKBOX | kTab),
      Control("Button", IDOK, "OK", 182, 6, 52, 14, BS_DEFPUSHBUTTON | kTab | kGroup),
      Control("Button", IDCANCEL, "Cancel", 182, 24, 52, 14, BS_PUSHBUTTON | kTab),
      Control("Button", psh1, "&Setup...", 182, 46, 52, 14, BS_PUSHBUTTON | kTab),
      Control("Button", pshHelp, "&Help", 182, 64, 52, 14, BS_PUSHBUTTON | kTab),
  };
  return d;
}

win::DialogTemplate PrintSetupDialog() {
  win::DialogTemplate d = Dialog(PRNSETUPDLGORD, "Print Setup", 260, 122, kModalStyle);
  // Two radio sets share this dialog: rad3 and rad4 choose the printer, rad1 and rad2 the
  // orientation, each closed by the kGroup of the combo box that follows. Neither combo box may
  // get CBS_SORT, because AcceptSetup uses the selected index directly in the printer list and in
  // PaperSizes.
  d.controls = {
      Control("Button", -1, "Printer", 6, 4, 188, 52, BS_GROUPBOX),
      Control("Button", rad3, "&Default Printer", 12, 14, 170, 12, BS_AUTORADIOBUTTON | kTab | kGroup),
      Control("Static", stc1, "", 24, 26, 160, 9, SS_LEFT | SS_NOPREFIX),
      Control("Button", rad4, "Specific &Printer:", 12, 36, 80, 12, BS_AUTORADIOBUTTON),
      Control("ComboBox", cmb1, "", 94, 36, 94, 60, CBS_DROPDOWNLIST | WS_VSCROLL | kTab | kGroup),
      Control("Button", -1, "Orientation", 6, 60, 70, 44, BS_GROUPBOX),
      Control("Button", rad1, "Po&rtrait", 12, 72, 60, 12, BS_AUTORADIOBUTTON | kTab | kGroup),
      Control("Button", rad2, "&Landscape", 12, 86, 60, 12, BS_AUTORADIOBUTTON),
      Control("Static", -1, "Si&ze:", 84, 72, 24, 9, SS_LEFT),
      Control("ComboBox", cmb2, "", 110, 70, 84, 60, CBS_DROPDOWNLIST | WS_VSCROLL | kTab | kGroup),
      Control("Button", IDOK, "OK", 202, 6, 52, 14, BS_DEFPUSHBUTTON | kTab | kGroup),
      Control("Button", IDCANCEL, "Cancel", 202, 24, 52, 14, BS_PUSHBUTTON | kTab),
      Control("Button", pshHelp, "&Help", 202, 46, 52, 14, BS_PUSHBUTTON | kTab),
  };
  return d;
}

// Find and replace share their controls; replace adds its text and buttons.
win::DialogTemplate FindReplaceDialog(bool replace) {
  // CreateDialogParam shows a dialog only when its template has WS_VISIBLE, and Create makes no
  // ShowWindow call for it.
  const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE;
  win::DialogTemplate d = Dialog(replace ? REPLACEDLGORD : FINDDLGORD, replace ? "Replace" : "Find", 236,
                                 replace ? 94 : 62, style);
  // Makes room for the Replace With row: the check boxes move from 26 and 42 to 44 and 60, and the
  // dialog is 94 high instead of 62.
  const int below = replace ? 18 : 0;
  d.controls = {
      Control("Static", -1, "Fi&nd What:", 4, 8, 48, 9, SS_LEFT),
      Control("Edit", edt1, "", 54, 6, 114, 12, ES_AUTOHSCROLL | WS_BORDER | kTab | kGroup),
      Control("Button", chx1, "Match &Whole Word Only", 4, 26 + below, 100, 12,
              BS_AUTOCHECKBOX | kTab | kGroup),
      Control("Button", chx2, "Match &Case", 4, 42 + below, 64, 12, BS_AUTOCHECKBOX | kTab),
      Control("Button", IDOK, "&Find Next", 176, 6, 54, 14, BS_DEFPUSHBUTTON | kTab | kGroup),
      Control("Button", IDCANCEL, "Cancel", 176, replace ? 60 : 24, 54, 14, BS_PUSHBUTTON | kTab),
  };
  if (replace) {
    // The label goes in directly before edt2, so that its underlined letter leads to that field.
    d.controls.push_back(Control("Static", -1, "Re&place With:", 4, 26, 48, 9, SS_LEFT));
    d.controls.push_back(
        Control("Edit", edt2, "", 54, 24, 114, 12, ES_AUTOHSCROLL | WS_BORDER | kTab | kGroup));
    d.controls.push_back(Control("Button", psh1, "&Replace", 176, 24, 54, 14, BS_PUSHBUTTON | kTab));
    d.controls.push_back(Control("Button", psh2, "Replace &All", 176, 42, 54, 14, BS_PUSHBUTTON | kTab));
  } else {
    d.controls.push_back(Control("Button", -1, "Direction", 106, 22, 64, 32, BS_GROUPBOX));
    // rad1 opens the group and rad2 is the last control, so the pair needs no closing kGroup.
    // Initialise sets these two only in the find dialog.
    d.controls.push_back(Control("Button", rad1, "&Up", 112, 36, 24, 12, BS_AUTORADIOBUTTON | kTab | kGroup));
    d.controls.push_back(Control("Button", rad2, "&Down", 138, 36, 30, 12, BS_AUTORADIOBUTTON));
  }
  return d;
}

}  // namespace

void RegisterTemplates() {
  win::RegisterDialogTemplates(Module(), {FileDialog(), PrintDialog(), PrintSetupDialog(),
                                          FindReplaceDialog(false), FindReplaceDialog(true)});
}

}  // namespace wincomdlg

namespace {

// The constructor attribute runs this while the library loads, before a program can call FindText
// or PrintDlg, so those functions need not register anything themselves.
__attribute__((constructor)) void RegisterAtLoad() { wincomdlg::RegisterTemplates(); }

}  // namespace
