/*
 * Follows log records to the printer and checks that passwords stay out of the output. The default
 * printer entry is pointed at a PDF file in the test's folder, and the text is read back from it
 * with pdftotext. The entry is profile state shared beyond one test, so it is removed at teardown.
 * The last test gathers the window, the saved file, the print and both output streams and searches
 * them all.
 */
#include <gtest/gtest.h>
#include <mfc/app.h>
#include <win/commdlg.h>
#include <win/controls.h>
#include <win/kernel.h>
#include <win/testing/scripted_dialogs.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "fake_server_fixture.h"
#include "messages_window.h"
#include "server_events.h"

using namespace srvsetup;

namespace {

std::string PdfText(const std::string& path) {
  std::string text;
  // The deleter is pclose, as a stream from popen must not be closed with fclose. The dash sends
  // the text to standard output, where the pipe picks it up, and error messages are dropped.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(
      popen(("pdftotext -layout '" + path + "' - 2>/dev/null").c_str(), "r"), pclose);
  if (!pipe) return text;
  std::array<char, 512> chunk{};
  while (size_t n = fread(chunk.data(), 1, chunk.size(), pipe.get())) text.append(chunk.data(), n);
  return text;
}

std::string Bytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

class PrintAndSecretsTest : public SetupServerTest {
 protected:
  void SetUp() override {
    SetupServerTest::SetUp();
    // The folder comes from the base fixture, so this can't move above its SetUp.
    pdf = directory + "/log.pdf";
    ASSERT_TRUE(messages->CreateLogWindow(nullptr));
  }
  void TearDown() override {
    WriteProfileString("windows", "device", nullptr);
    SetupServerTest::TearDown();
  }
  std::string pdf;
};

TEST_F(PrintAndSecretsTest, PrintedLogHoldsTheTitleAndEveryRecord) {
  // The entry reads name, driver, port. The port is the output path here, so the print lands in
  // the file.
  WriteProfileString("windows", "device", ("PDF,pdf," + pdf).c_str());
  messages->AddLine("first shown line");
  messages->AddMessage("a hidden line", 0, 0, nullptr, FALSE);
  ASSERT_TRUE(messages->PrintMessages());
  const std::string text = PdfText(pdf);
  EXPECT_NE(text.find("Corvant install messages"), std::string::npos) << text;
  EXPECT_NE(text.find("first shown line"), std::string::npos) << text;
  // Printing goes by the records, so a line that is not in the window is on paper too.
  EXPECT_NE(text.find("a hidden line"), std::string::npos) << text;
  EXPECT_NE(text.find("Page 1"), std::string::npos) << text;
}

TEST_F(PrintAndSecretsTest, WithoutADefaultPrinterNothingIsPrinted) {
  // A null value removes the entry, which leaves no default printer.
  WriteProfileString("windows", "device", nullptr);
  messages->AddLine("line");
  EXPECT_FALSE(messages->PrintMessages());
  EXPECT_FALSE(std::filesystem::exists(pdf));
}

TEST_F(PrintAndSecretsTest, SystemMenuPrintsAndSetsUpThePrinter) {
  // The printer settings are kept in the application object, so it has to exist before the setup
  // command runs.
  CWinApp app("srvsetup");
  win::testing::ScriptedDialogs dialogs;
  WriteProfileString("windows", "device", ("PDF,pdf," + pdf).c_str());
  messages->AddLine("line for the menu");
  dialogs.Answer([](HWND dialog) {
    SendDlgItemMessage(dialog, rad2, BM_CLICK, 0, 0);  // landscape
    // Posted, so that the dialog handles OK after this answer has returned and the landscape click
    // has taken effect.
    PostMessage(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  });
  const HWND window = messages->GetSafeHwnd();
  SendMessage(window, WM_SYSCOMMAND, kPrintSetupCommand, 0);
  EXPECT_EQ(dialogs.captions(), std::vector<std::string>{"Print Setup"});
  ASSERT_NE(app.m_hDevMode, nullptr);
  // The settings sit in a global memory handle; it must be locked for reading and unlocked again.
  auto* mode = static_cast<DEVMODE*>(GlobalLock(app.m_hDevMode));
  EXPECT_EQ(mode->dmOrientation, DMORIENT_LANDSCAPE);
  GlobalUnlock(app.m_hDevMode);
  // Setup alone must not print; the file appears with the print command below.
  EXPECT_FALSE(std::filesystem::exists(pdf));
  SendMessage(window, WM_SYSCOMMAND, kPrintCommand, 0);
  const std::string text = PdfText(pdf);
  EXPECT_NE(text.find("Corvant install messages"), std::string::npos) << text;
  EXPECT_NE(text.find("line for the menu"), std::string::npos) << text;
}

TEST_F(PrintAndSecretsTest, NoPasswordReachesTheLogs) {
  const char* secret = "Pw-0f-the-Admin";
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  server.RequireLogin("sa", secret);
  AnswerKind(65);
  auto* connection = ConnectAs("sa", secret);
  EXPECT_TRUE(connection->Accept());
  // Queued for the box that the refused login raises.
  boxes.Answer(IDOK);
  auto* refused = new CServerConnection;
  EXPECT_FALSE(refused->Connect("SRV", "sa", "Wr0ng-Secret-9"));
  delete refused;
  ASSERT_TRUE(messages->WriteLog((directory + "/saved.txt").c_str()));
  WriteProfileString("windows", "device", ("PDF,pdf," + pdf).c_str());
  ASSERT_TRUE(messages->PrintMessages());
  // Captured after saving and printing, so that whatever those steps write to the streams is
  // searched as well.
  const std::string output = ::testing::internal::GetCapturedStdout();
  const std::string errors = ::testing::internal::GetCapturedStderr();
  const std::string places[] = {std::string(messages->WindowText()), Bytes(directory + "/saved.txt"),
                                PdfText(pdf), output, errors};
  // Shows that the log has content; an empty window would pass the search below for nothing.
  EXPECT_NE(places[0].find("Successful connection on server SRV"), std::string::npos) << places[0];
  for (const std::string& place : places) {
    EXPECT_EQ(place.find(secret), std::string::npos) << place;
    // The password of the refused login counts too, since an error message could easily repeat it.
    EXPECT_EQ(place.find("Wr0ng-Secret-9"), std::string::npos) << place;
  }
  connection->Release(TRUE);
}

}  // namespace
