// A print job to a PDF file in a fresh folder, read back after prn_End.
#pragma once

#include <gtest/gtest.h>
#include <pageout/pageout.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "pdf_reader.h"

class PrintJobTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::path(testing::TempDir()) / ("pageout_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    out_ = (dir_ / "report.pdf").string();
    pageout::SetDateForTesting(2024, 3, 5);
  }
  void TearDown() override {
    prn_End();
    std::filesystem::remove_all(dir_);
  }
  // Starts a job on A4 with 20 mm margins and 10 mm header and footer.
  bool Start(BOOL noHeader = FALSE, BOOL noFooter = FALSE, LONG offset = 0) {
    if (!prn_Start(nullptr, nullptr, nullptr, "Report", "pdf", "PDF", out_.c_str(), noHeader, noFooter,
                   offset))
      return false;
    return prn_DefPage(200, 200, 200, 200, 100, 100) == 1;
  }
  PdfReader Finish() {
    EXPECT_EQ(prn_End(), 1);
    return PdfReader(out_);
  }
  bool Printed() const { return std::filesystem::exists(out_); }
  std::filesystem::path dir_;
  std::string out_;
};
