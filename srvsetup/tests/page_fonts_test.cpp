/*
 * Opens four pages and asks their controls which font they use. Each control listed must report
 * the dialog's own font, the session's bold font or its light font. The session's fonts are made
 * before the pages and deleted after them, because the controls hold the same handles.
 */
#include <gtest/gtest.h>
#include <win/controls.h>
#include <win/gdi.h>
#include <win/testing/scripted_dialogs.h>

#include <functional>
#include <memory>
#include <vector>

#include "create_db_page.h"
#include "diagnostics_page.h"
#include "lib_check_page.h"
#include "session.h"
#include "trunc_log_page.h"

using namespace srvsetup;

namespace {

// One page with the control ids expected in each font; an empty list means that nothing is checked
// for that font.
struct PageFonts {
  const char* name;
  std::function<std::unique_ptr<CDialog>()> make;
  std::vector<int> keep, bold, light;
};

TEST(PageFontsTest, EachPageKeepsTheDialogFontWhereItSays) {
  Session& session = TheSession();
  session.lightFont = CreateFont(-11, 0, 0, 0, FW_LIGHT, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
  session.boldFont = CreateFont(-11, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
  const PageFonts pages[] = {
      {"compatibility",
       [] { return std::make_unique<CDbLibCheckDlg>(nullptr); },
       {kLibCheckNotice, kLibCheckModule, 1063, 1065, kLibCheckVersion},
       {},
       {kLibCheckConfirm, IDOK}},
      {"diagnostics",
       [] { return std::make_unique<CDiagnosticsDlg>(nullptr); },
       {},
       {1071, 1000, 1072},
       {1040, kNetPathField, kMoreInfoButton}},
      {"truncate log",
       [] { return std::make_unique<CTruncLogDlg>(nullptr); },
       {kTruncLogWarning},
       {},
       {kTruncLogText, kTruncLogCheck}},
      {"database",
       [] { return std::make_unique<CCreateDbDlg>(nullptr); },
       {},
       {},
       {kRepositoryRadio, kCreateDbGroup.sqlText}},
  };
  for (const PageFonts& page : pages) {
    win::testing::ScriptedDialogs dialogs;
    dialogs.Answer([&](HWND dialog) {
      // WM_GETFONT returns the handle the control was given, so comparing handles tells apart
      // fonts that look alike.
      const auto fontOf = [dialog](int id) {
        return reinterpret_cast<HFONT>(SendDlgItemMessage(dialog, id, WM_GETFONT, 0, 0));
      };
      // The dialog's own font is the measure for the controls that keep it.
      const auto own = reinterpret_cast<HFONT>(SendMessage(dialog, WM_GETFONT, 0, 0));
      for (int id : page.keep) EXPECT_EQ(fontOf(id), own) << page.name << " " << id;
      for (int id : page.bold) EXPECT_EQ(fontOf(id), session.boldFont) << page.name << " " << id;
      for (int id : page.light) EXPECT_EQ(fontOf(id), session.lightFont) << page.name << " " << id;
      EndDialog(dialog, IDCANCEL);
    });
    std::unique_ptr<CDialog> dialog = page.make();
    dialog->DoModal();
    // One caption proves that the page opened and the checks ran.
    EXPECT_EQ(dialogs.captions().size(), 1u) << page.name;
  }
  DeleteObject(session.lightFont);
  DeleteObject(session.boldFont);
  // The session is shared, so later tests must not find the deleted handles.
  session.lightFont = session.boldFont = nullptr;
}

}  // namespace
