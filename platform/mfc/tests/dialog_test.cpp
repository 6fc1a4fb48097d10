// CDialog run modally through the scripted driver and modelessly; the
// application object, its loop and its entry point.
#include <gtest/gtest.h>
#include <mfc/app.h>
#include <mfc/controls.h>
#include <mfc/dialog.h>
#include <mfc/module_state.h>
#include <win/kernel.h>
#include <win/testing/recorded_help.h>
#include <win/testing/scripted_dialogs.h>

namespace {

// Drives dialogs built from an in-memory template and checks what the C++ object holds afterwards.
// The fixture registers the template under the test's own module before each of its tests and
// removes it after. A modal test queues its scripted answer before DoModal, because that call
// returns only once the dialog has ended. The dialog class copies its controls to public members
// on OK, so the results can be read when the window is gone. The application tests use no
// template: they build an application object and check its entry point and its message box title.
constexpr UINT kNameDialog = 100;
constexpr int kNameEdit = 1001;
constexpr int kRemember = 1002;

// The function's own address identifies the module that contains it, so the same handle serves for
// registering, looking up and removing the template.
HINSTANCE TestModule() { return win::ModuleFromAddress(reinterpret_cast<const void*>(&TestModule)); }

class CNameDialog : public CDialog {
 public:
  CNameDialog() : CDialog(kNameDialog) {}
  CString name;
  BOOL remember = FALSE;
  // Set by PostNcDestroy, so a test can tell a destroyed window from one that is merely hidden.
  bool destroyed = false;

 protected:
  BOOL OnInitDialog() override {
    SetDlgItemText(kNameEdit, "initial");
    CheckDlgButton(kRemember, BST_CHECKED);
    // Attaches edit_ to the control the template already created, which is why this waits until
    // initialisation and no Create call is made.
    edit_.SubclassDlgItem(kNameEdit, this);
    edit_.LimitText(10);
    return TRUE;
  }
  // Cancel does not come through here, so a cancelled dialog leaves name empty. The controls are
  // read before the base call, which ends the dialog.
  void OnOK() override {
    GetDlgItemText(kNameEdit, name);
    remember = IsDlgButtonChecked(kRemember) == BST_CHECKED;
    CDialog::OnOK();
  }
  void PostNcDestroy() override { destroyed = true; }

 private:
  CEdit edit_;
};

class CTestApp : public CWinApp {
 public:
  CTestApp() : CWinApp("Tester") {}
  BOOL InitInstance() override {
    seen_command_line = m_lpCmdLine;
    // Ends the message loop at once. The posted 3 differs from ExitInstance's 7, so the test can
    // tell which of them becomes the exit code.
    PostQuitMessage(3);
    return TRUE;
  }
  int ExitInstance() override { return 7; }
  CString seen_command_line;
};

class CDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Templates are looked up by id in the resource module, so this must be the module the
    // template is registered under below.
    AfxSetResourceHandle(TestModule());
    win::DialogTemplate t;
    t.name = MAKEINTRESOURCE(kNameDialog);
    t.caption = "Your name";
    t.cx = 160;
    t.cy = 60;
    t.controls = {{"Edit", kNameEdit, "", 5, 5, 100, 12, WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL},
                  {"Button", kRemember, "Remember", 5, 20, 100, 12, WS_VISIBLE | BS_AUTOCHECKBOX},
                  {"Button", IDOK, "OK", 110, 5, 40, 14, WS_VISIBLE | BS_DEFPUSHBUTTON},
                  {"Button", IDCANCEL, "Cancel", 110, 22, 40, 14, WS_VISIBLE}};
    win::RegisterDialogTemplates(TestModule(), {t});
  }
  void TearDown() override { win::UnregisterDialogTemplates(TestModule()); }
};

TEST_F(CDialogTest, AModalDialogRunsInitDialogAndEndsWithItsResult) {
  win::testing::ScriptedDialogs script;
  script.Answer([](HWND dialog) {
    char text[32] = "";
    GetDlgItemText(dialog, kNameEdit, text, sizeof text);
    EXPECT_STREQ(text, "initial");  // OnInitDialog ran before the driver
    SendDlgItemMessage(dialog, kNameEdit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Alice"));
    SendDlgItemMessage(dialog, kRemember, BM_SETCHECK, BST_UNCHECKED, 0);
    // Posted, not sent, so the modal loop handles the click after this callback has returned.
    PostMessage(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  });
  CNameDialog dlg;
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.name, "Alice");
  EXPECT_FALSE(dlg.remember);
  EXPECT_EQ(dlg.m_hWnd, nullptr);
  EXPECT_EQ(script.captions(), std::vector<std::string>{"Your name"});
}

TEST_F(CDialogTest, CancelEndsWithIdCancelAndLeavesTheMembers) {
  win::testing::ScriptedDialogs script;
  script.Answer([](HWND dialog) { PostMessage(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); });
  CNameDialog dlg;
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_TRUE(dlg.name.IsEmpty());
}

TEST_F(CDialogTest, TheHelpButtonAsksForTheTemplatesHelpContext) {
  CTestApp app;
  win::testing::RecordedHelp help;
  win::testing::ScriptedDialogs script;
  script.Answer([](HWND dialog) {
    // Sent, so the help request is complete before the posted Cancel ends the dialog.
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(9, BN_CLICKED), 0);
    PostMessage(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  });
  CNameDialog dlg;
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  ASSERT_EQ(help.requests().size(), 1u);
  EXPECT_EQ(help.requests()[0].command, HELP_CONTEXT);
  // The context is the template id added to a fixed base: 0x20000 + 100 = 0x20064.
  EXPECT_EQ(help.requests()[0].data, 0x20000u + kNameDialog);
  EXPECT_EQ(help.requests()[0].file, "Tester.hlp");
}

TEST_F(CDialogTest, AMissingTemplateGivesMinusOne) {
  // The fixture registers id 100 alone, so 4242 finds nothing; -1 cannot be mistaken for a button
  // id.
  CDialog dlg(4242u);
  EXPECT_EQ(dlg.DoModal(), -1);
}

TEST_F(CDialogTest, AModelessDialogLivesUntilItEnds) {
  CNameDialog dlg;
  ASSERT_TRUE(dlg.Create(kNameDialog));
  ASSERT_NE(dlg.m_hWnd, nullptr);
  char text[32] = "";
  GetDlgItemText(dlg.m_hWnd, kNameEdit, text, sizeof text);
  EXPECT_STREQ(text, "initial");
  // No message loop runs in this test, so OK is sent and has taken full effect when the call
  // returns.
  dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  EXPECT_EQ(dlg.name, "initial");
  EXPECT_TRUE(dlg.remember);
  EXPECT_TRUE(dlg.destroyed);
  EXPECT_EQ(dlg.m_hWnd, nullptr);
}

TEST(CWinApp, TheEntryPointRunsTheApplicationObject) {
  CTestApp app;
  EXPECT_EQ(AfxGetApp(), &app);
  EXPECT_STREQ(app.m_pszAppName, "Tester");
  char arg0[] = "prog", arg1[] = "-x", arg2[] = "file.sql";
  char* argv[] = {arg0, arg1, arg2};
  // The program name is dropped and the other arguments are joined with a space.
  EXPECT_EQ(AfxWinMain(3, argv), 7);
  EXPECT_EQ(app.seen_command_line, "-x file.sql");
}

TEST(CWinApp, MessageBoxesCarryTheApplicationsTitle) {
  CTestApp app;
  std::string caption;
  // The lambda captures nothing and can therefore act as a plain function pointer; caption reaches
  // it through the context argument.
  auto hook = [](void* context, HWND, LPCSTR, LPCSTR cap, UINT) {
    *static_cast<std::string*>(context) = cap ? cap : "";
    return IDOK;
  };
  const win::MessageBoxHook old = win::SetMessageBoxHook(hook, &caption);
  EXPECT_EQ(AfxMessageBox("Saved.", MB_OK), IDOK);
  // The hook holds a pointer to the local caption, so it is replaced before that string goes out
  // of scope.
  win::SetMessageBoxHook(old, nullptr);
  EXPECT_EQ(caption, "Tester");
}

}  // namespace
