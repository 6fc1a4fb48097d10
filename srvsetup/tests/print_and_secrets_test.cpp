#include <gtest/gtest.h>
#include <win/kernel.h>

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
  WriteProfileString("windows", "device", ("PDF,pdf," + pdf).c_str());
  messages->AddLine("first shown line");
  messages->AddMessage("a hidden line", 0, 0, nullptr, FALSE);
  ASSERT_TRUE(messages->PrintMessages());
  const std::string text = PdfText(pdf);
  EXPECT_NE(text.find("Corvant install messages"), std::string::npos) << text;
  EXPECT_NE(text.find("first shown line"), std::string::npos) << text;
  EXPECT_NE(text.find("a hidden line"), std::string::npos) << text;
  EXPECT_NE(text.find("Page 1"), std::string::npos) << text;
}

TEST_F(PrintAndSecretsTest, WithoutADefaultPrinterNothingIsPrinted) {
  WriteProfileString("windows", "device", nullptr);
  messages->AddLine("line");
  EXPECT_FALSE(messages->PrintMessages());
  EXPECT_FALSE(std::filesystem::exists(pdf));
}

TEST_F(PrintAndSecretsTest, NoPasswordReachesTheLogs) {
  const char* secret = "Pw-0f-the-Admin";
  server.RequireLogin("sa", secret);
  AnswerKind(65);
  auto* connection = ConnectAs("sa", secret);
  EXPECT_TRUE(connection->Accept());
  boxes.Answer(IDOK);
  auto* refused = new CServerConnection;
  EXPECT_FALSE(refused->Connect("SRV", "sa", "Wr0ng-Secret-9"));
  delete refused;
  ASSERT_TRUE(messages->WriteLog((directory + "/saved.txt").c_str()));
  WriteProfileString("windows", "device", ("PDF,pdf," + pdf).c_str());
  ASSERT_TRUE(messages->PrintMessages());
  const std::string places[] = {std::string(messages->WindowText()), Bytes(directory + "/saved.txt"),
                                PdfText(pdf)};
  EXPECT_NE(places[0].find("Successful connection on server SRV"), std::string::npos) << places[0];
  for (const std::string& place : places) {
    EXPECT_EQ(place.find(secret), std::string::npos) << place;
    EXPECT_EQ(place.find("Wr0ng-Secret-9"), std::string::npos) << place;
  }
  connection->Release(TRUE);
}

}  // namespace
