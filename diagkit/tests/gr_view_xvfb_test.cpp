// Copy and paste between two host processes through the X11 selection: the
// test copies in its own process on a private Xvfb server and runs its
// program a second time, which pastes on the same server and writes the
// model it got.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <win/clipboard.h>
#include <win/testing/xvfb.h>
#include <windisplay/windisplay.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "diagram_fixture.h"
#include "host_fixture.h"

extern char** environ;

namespace diagkit_test {
namespace {

// Set in the pasting process: the file that receives its model.
constexpr const char* kPasteOutVariable = "DIAGKIT_TEST_PASTE_OUT";

class XvfbCopyPasteTest : public DiagramHostTest {
 protected:
  CRuntimeClass* DocumentClass() override { return RUNTIME_CLASS(SameModelDocument); }
  void SetUp() override {
    const char* out = std::getenv(kPasteOutVariable);
    pasteSide_ = out != nullptr;
    if (pasteSide_) {
      const char* display = std::getenv("DISPLAY");
      ASSERT_NE(display, nullptr);
      ASSERT_TRUE(win::UseX11Display(display));
      showing_ = true;
    } else {
      if (!win::testing::XvfbServer::Installed()) GTEST_SKIP() << "Xvfb is not installed";
      server_ = std::make_unique<win::testing::XvfbServer>();
      ASSERT_TRUE(server_->running());
      ASSERT_TRUE(server_->ShowWindowsHere());
    }
    DiagramHostTest::SetUp();
    hostReady_ = true;
  }
  void TearDown() override {
    if (hostReady_) DiagramHostTest::TearDown();
    if (showing_) win::CloseX11Display();
    server_.reset();
  }

  bool pasteSide_ = false, showing_ = false, hostReady_ = false;
  std::unique_ptr<win::testing::XvfbServer> server_;
};

// The program of this process.
std::string OwnProgram() {
  char path[4096] = "";
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  return n > 0 ? std::string(path, static_cast<size_t>(n)) : std::string();
}

TEST_F(XvfbCopyPasteTest, ACopyInOneProcessIsPastedInAnother) {
  if (pasteSide_) GTEST_SKIP() << "the copying side";
  HostDiagramView* view = OpenDiagram();
  ASSERT_NE(view, nullptr);
  // The second process pastes into a new view at zoom 1000 from the origin.
  AddModelObjects(view, PasteCorner(view));
  view->SendMessage(WM_COMMAND, 57642, 0);  // select all
  view->SendMessage(WM_COMMAND, 57634, 0);  // copy
  ASSERT_TRUE(IsClipboardFormatAvailable(app_.m_nClipboardFormat));

  const std::string out = (home_ / "pasted.dgm").string();
  const std::string program = OwnProgram();
  const std::string filter = "--gtest_filter=XvfbCopyPasteTest.PasteSideOfTheOtherProcess";
  const std::string variable = std::string(kPasteOutVariable) + "=" + out;
  std::vector<char*> env;
  for (char** e = environ; *e; ++e) env.push_back(*e);
  env.push_back(const_cast<char*>(variable.c_str()));
  env.push_back(nullptr);
  char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(filter.c_str()), nullptr};
  pid_t child = 0;
  ASSERT_EQ(posix_spawn(&child, program.c_str(), nullptr, nullptr, argv, env.data()), 0);
  // This process answers the other's requests for the selection meanwhile.
  int status = -1;
  const bool ended =
      win::testing::PumpMessagesUntil([&] { return waitpid(child, &status, WNOHANG) == child; }, 120000);
  if (!ended) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
  }
  ASSERT_TRUE(ended);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  std::ifstream file(out, std::ios::binary);
  const std::string pasted{std::istreambuf_iterator<char>(file), {}};
  EXPECT_EQ(pasted, SaveModel(*view->GetDocument()));
}

TEST_F(XvfbCopyPasteTest, PasteSideOfTheOtherProcess) {
  if (!pasteSide_) GTEST_SKIP() << "run by ACopyInOneProcessIsPastedInAnother";
  HostDiagramView* view = OpenDiagram();
  ASSERT_NE(view, nullptr);
  PasteCorner(view);
  ASSERT_TRUE(IsClipboardFormatAvailable(app_.m_nClipboardFormat));
  view->SendMessage(WM_COMMAND, 57637, 0);  // paste
  std::ofstream file(std::getenv(kPasteOutVariable), std::ios::binary);
  file << SaveModel(*view->GetDocument());
  EXPECT_EQ(DiagramOf(view).m_ObjectList.GetCount(), 4);
}

}  // namespace
}  // namespace diagkit_test
