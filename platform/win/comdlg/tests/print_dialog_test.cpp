// The print and print set-up dialogs answered by script, over printers of
// win.ini, and the DEVMODE they hand over honoured by CreateDC.
#include <gtest/gtest.h>
#include <unistd.h>
#include <win/commdlg.h>
#include <win/gdi_print.h>
#include <win/testing/command_output.h>
#include <win/testing/scripted_dialogs.h>
#include <win/testing/scripted_message_boxes.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

using win::testing::CommandOutput;

// Writes two printers to win.ini, runs PrintDlg with scripted answers and inspects the memory
// blocks it returns. A test queues its answers before the call, and one answer is used for each
// dialog that opens, nested ones included.
class PrintDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("comdlg_print_" + std::to_string(getpid()));
    fs::create_directories(dir_);
    office_ = (dir_ / "office.pdf").string();
    draft_ = (dir_ / "draft.pdf").string();
    // Each entry of the devices section is a printer name with its driver and port. The port here
    // is a file, so that a test can examine what was printed.
    WriteProfileString("devices", "Office PDF", ("pdf," + office_).c_str());
    WriteProfileString("devices", "Draft", ("pdf," + draft_).c_str());
    // Names the default printer, with the same driver and port as its own entry in the list.
    WriteProfileString("windows", "device", ("Office PDF,pdf," + office_).c_str());
    info_.lStructSize = sizeof info_;
  }
  // PrintDlg hands its blocks and device context to the caller, so they are freed here when
  // present. The null arguments then delete the printer entries, so that the next test starts from
  // a known list.
  void TearDown() override {
    if (info_.hDevMode) GlobalFree(info_.hDevMode);
    if (info_.hDevNames) GlobalFree(info_.hDevNames);
    if (info_.hDC) DeleteDC(info_.hDC);
    WriteProfileString("devices", nullptr, nullptr);
    WriteProfileString("windows", "device", nullptr);
    fs::remove_all(dir_);
  }

  // Returns a copy of the DEVMODE, which stays valid after the block is unlocked and when a later
  // dialog fills the same block again.
  DEVMODE Mode() const {
    DEVMODE mode{};
    memcpy(&mode, GlobalLock(info_.hDevMode), sizeof mode);
    GlobalUnlock(info_.hDevMode);
    return mode;
  }
  // Device, driver and port of the DEVNAMES block, and its default flag.
  std::string Names(WORD* isDefault = nullptr) const {
    // DEVNAMES stores offsets from the start of its own block and not pointers, so each string is
    // found by adding its offset to the locked address.
    const auto* data = static_cast<const char*>(GlobalLock(info_.hDevNames));
    const auto* names = reinterpret_cast<const DEVNAMES*>(data);
    std::string text = std::string(data + names->wDeviceOffset) + "|" + (data + names->wDriverOffset) + "|" +
                       (data + names->wOutputOffset);
    if (isDefault) *isDefault = names->wDefault;
    GlobalUnlock(info_.hDevNames);
    return text;
  }

  fs::path dir_;
  std::string office_, draft_;
  // Zeroed apart from its size, so both handles start null and PrintDlg allocates the blocks
  // itself.
  PRINTDLG info_{};
  win::testing::ScriptedDialogs dialogs_;
  win::testing::ScriptedMessageBoxes boxes_;
};

TEST_F(PrintDialogTest, ALandscapeSetupReachesTheOutput) {
  info_.Flags = PD_PRINTSETUP;
  LRESULT printers = 0;
  dialogs_.Answer([&](HWND dialog) {
    printers = SendDlgItemMessage(dialog, cmb1, CB_GETCOUNT, 0, 0);
    // Picks the second printer, Draft. Selecting by message notifies nobody, so the change is
    // reported by hand on the next line, as a user's click would.
    SendDlgItemMessage(dialog, cmb1, CB_SETCURSEL, 1, 0);
    SendMessage(dialog, WM_COMMAND, MAKELONG(cmb1, CBN_SELCHANGE),
                reinterpret_cast<LPARAM>(GetDlgItem(dialog, cmb1)));
    CheckRadioButton(dialog, rad1, rad2, rad2);
    PostMessage(dialog, WM_COMMAND, IDOK, 0);
  });
  ASSERT_TRUE(PrintDlg(&info_));
  EXPECT_EQ(printers, 2);
  EXPECT_EQ(dialogs_.captions(), (std::vector<std::string>{"Print Setup"}));
  // Starts at 1 so that the 0 expected below must have been written by Names.
  WORD isDefault = 1;
  EXPECT_EQ(Names(&isDefault), "Draft|pdf|" + draft_);
  EXPECT_EQ(isDefault, 0);
  const DEVMODE mode = Mode();
  EXPECT_STREQ(mode.dmDeviceName, "Draft");
  EXPECT_EQ(mode.dmOrientation, DMORIENT_LANDSCAPE);
  EXPECT_EQ(mode.dmPaperSize, DMPAPER_A4);

  // The mode from the dialog goes to the driver unchanged, which ties the choice made on screen to
  // the page that comes out.
  HDC dc = CreateDC("pdf", "Draft", draft_.c_str(), &mode);
  ASSERT_NE(dc, nullptr);
  DOCINFO doc{sizeof(DOCINFO), "Setup", nullptr, nullptr, 0};
  ASSERT_GT(StartDoc(dc, &doc), 0);
  ASSERT_GT(StartPage(dc), 0);
  ASSERT_GT(EndPage(dc), 0);
  // The document has to be ended before pdfinfo reads the file, as a PDF is complete only once its
  // closing tables are written.
  ASSERT_GT(EndDoc(dc), 0);
  DeleteDC(dc);
  const std::string pdfinfo = CommandOutput("pdfinfo '" + draft_ + "'");
  // An upright A4 page is about 595 by 842 points, so the larger number in first place shows the
  // landscape page.
  EXPECT_NE(pdfinfo.find("841.8 x 595.2 pts"), std::string::npos) << pdfinfo;
}

TEST_F(PrintDialogTest, PrintTakesPagesAndCopiesAndReturnsADC) {
  info_.Flags = PD_RETURNDC | PD_NOSELECTION;
  // The limits that typed page numbers are checked against. They also appear in the text of the
  // message.
  info_.nMinPage = 1;
  info_.nMaxPage = 9;
  info_.nFromPage = 1;
  info_.nToPage = 9;
  std::string printer;
  dialogs_.Answer([&](HWND dialog) {
    char text[128] = {};
    GetDlgItemText(dialog, stc1, text, sizeof text);
    printer = text;
    CheckRadioButton(dialog, rad1, rad3, rad3);
    // Outside 1 to 9, so the first OK brings up the message box and the dialog stays open.
    SetDlgItemText(dialog, edt1, "12");
    PostMessage(dialog, WM_COMMAND, IDOK, 0);
    // These texts are posted behind the first OK. Set directly, they would replace the 12 before
    // it was ever checked.
    PostMessage(GetDlgItem(dialog, edt1), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("2"));
    PostMessage(GetDlgItem(dialog, edt2), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("3"));
    PostMessage(GetDlgItem(dialog, edt3), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("2"));
    PostMessage(dialog, WM_COMMAND, IDOK, 0);
  });
  boxes_.Answer(IDOK);
  ASSERT_TRUE(PrintDlg(&info_));
  // Read while the dialog was open: without a choice by the user it shows the default printer and
  // its port.
  EXPECT_EQ(printer, "Office PDF on " + office_);
  ASSERT_EQ(boxes_.count(), 1u);
  EXPECT_EQ(boxes_.boxes()[0].text,
            "This value is not within the page range.\nEnter a number between 1 and 9.");
  // An output flag: choosing the pages button sets it, and the two page fields count only when it
  // is set.
  EXPECT_TRUE(info_.Flags & PD_PAGENUMS);
  EXPECT_EQ(info_.nFromPage, 2);
  EXPECT_EQ(info_.nToPage, 3);
  EXPECT_EQ(info_.nCopies, 2);
  // Starts at 0, so that DN_DEFAULTPRN must come from the block.
  WORD isDefault = 0;
  EXPECT_EQ(Names(&isDefault), "Office PDF|pdf|" + office_);
  EXPECT_EQ(isDefault, DN_DEFAULTPRN);
  // PD_RETURNDC asks for a device context, which TearDown deletes.
  ASSERT_NE(info_.hDC, nullptr);
  EXPECT_EQ(GetDeviceCaps(info_.hDC, HORZRES), 4960);
}

TEST_F(PrintDialogTest, SetupFromThePrintDialogAndBlocksReused) {
  dialogs_.Answer([](HWND dialog) {
    // The button opens the set-up dialog from inside the print dialog, which takes the second
    // answer queued below.
    PostMessage(dialog, WM_COMMAND, psh1, 0);
    PostMessage(dialog, WM_COMMAND, IDOK, 0);
  });
  dialogs_.Answer([](HWND setup) {
    CheckRadioButton(setup, rad1, rad2, rad2);
    // Sent, because an OK for the print dialog already waits in the queue and a posted one would
    // come behind it. The set-up dialog is thus finished first.
    SendMessage(setup, WM_COMMAND, IDOK, 0);
  });
  ASSERT_TRUE(PrintDlg(&info_));
  EXPECT_EQ(dialogs_.captions(), (std::vector<std::string>{"Print", "Print Setup"}));
  EXPECT_EQ(Mode().dmOrientation, DMORIENT_LANDSCAPE);
  EXPECT_EQ(info_.nCopies, 1);

  // The blocks handed back start the next dialog and are filled again.
  const HGLOBAL devMode = info_.hDevMode, devNames = info_.hDevNames;
  info_.Flags = PD_PRINTSETUP;
  UINT landscape = 0;
  dialogs_.Answer([&](HWND setup) {
    // Read before anything is changed, so it shows that the DEVMODE of the first call set the
    // starting state.
    landscape = IsDlgButtonChecked(setup, rad2);
    CheckRadioButton(setup, rad1, rad2, rad1);
    // Finds the first entry that begins with A5, searching from the top of the list, and selects
    // it.
    SendDlgItemMessage(setup, cmb2, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("A5"));
    SendMessage(setup, WM_COMMAND, IDOK, 0);
  });
  ASSERT_TRUE(PrintDlg(&info_));
  EXPECT_EQ(landscape, BST_CHECKED);
  // Equal handles mean that the caller's blocks were refilled and not replaced, so TearDown still
  // frees each of them once.
  EXPECT_EQ(info_.hDevMode, devMode);
  EXPECT_EQ(info_.hDevNames, devNames);
  EXPECT_EQ(Mode().dmOrientation, DMORIENT_PORTRAIT);
  EXPECT_EQ(Mode().dmPaperSize, DMPAPER_A5);
}

TEST_F(PrintDialogTest, DefaultsWithoutADialogAndFailures) {
  // Asks for the default printer's blocks without showing a dialog, so no answer is queued.
  info_.Flags = PD_RETURNDEFAULT;
  ASSERT_TRUE(PrintDlg(&info_));
  EXPECT_TRUE(dialogs_.captions().empty());
  EXPECT_EQ(Names(), "Office PDF|pdf|" + office_);
  EXPECT_EQ(Mode().dmOrientation, DMORIENT_PORTRAIT);
  // The first call left both handles set, and this flag demands that they be null on entry.
  EXPECT_FALSE(PrintDlg(&info_)) << "blocks given with PD_RETURNDEFAULT";
  EXPECT_EQ(CommDlgExtendedError(), PDERR_RETDEFFAILURE);

  PRINTDLG none{};
  none.lStructSize = sizeof none;
  none.Flags = PD_RETURNDEFAULT;
  // Only the default goes at first and the printers stay listed, which gives PDERR_NODEFAULTPRN.
  // Removing the whole list afterwards gives the other error, so the order of these steps matters.
  WriteProfileString("windows", "device", nullptr);
  EXPECT_FALSE(PrintDlg(&none));
  EXPECT_EQ(CommDlgExtendedError(), PDERR_NODEFAULTPRN);
  WriteProfileString("devices", nullptr, nullptr);
  none.Flags = PD_PRINTSETUP;
  EXPECT_FALSE(PrintDlg(&none));
  EXPECT_EQ(CommDlgExtendedError(), PDERR_NODEVICES);
}

}  // namespace
