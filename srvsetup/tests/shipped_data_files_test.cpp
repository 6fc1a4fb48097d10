// The data files the build makes: each one reads as its format, and they
// hold the procedures that the pages look for by name.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "data_file_formats.h"
#include "scramble.h"

using namespace srvsetup;

namespace {

// Reads the whole file in binary mode and descrambles it in place. A file that cannot be opened
// comes back as an empty string, so the failure shows up in the caller's checks.
std::string Plain(const std::string& name) {
  std::ifstream file(std::string(SRVSETUP_BUILT_DATA_DIR) + "/" + name, std::ios::binary);
  std::string bytes(std::istreambuf_iterator<char>(file), {});
  Descramble(bytes.data(), bytes.size());
  return bytes;
}

// Parsing takes two steps: the names give the entries and the offset where the texts start, and
// the second call must then find as many texts as there are entries. Returning a set means that
// order and repeats do not count when two files are compared.
std::set<std::string> Names(const std::string& name) {
  const std::string text = Plain(name);
  std::vector<ProcSetEntry> entries;
  std::vector<std::string_view> texts;
  size_t start = 0;
  EXPECT_TRUE(ParseProcSetNames(text, &entries, &start)) << name;
  EXPECT_TRUE(ParseProcSetTexts(text, start, entries.size(), &texts)) << name;
  std::set<std::string> names;
  for (const ProcSetEntry& entry : entries) names.insert(entry.name);
  EXPECT_FALSE(names.empty()) << name;
  return names;
}

TEST(ShippedDataFilesTest, EveryFileReadsAsItsFormat) {
  const char* scripts[] = {"REPBASE", "REPUPGR", "REPPRE10", "REPPOS10", "DEMODATA", "SRV4PRE1", "SRV4PRE2"};
  for (const char* script : scripts) {
    const std::string text = Plain(std::string(script) + ".DLL");
    EXPECT_LE(text.size(), kDataFileLimit) << script;
    EXPECT_GT(SplitScript(text).size(), 1u) << script;
  }
  size_t sets = 0;
  for (const auto& entry : std::filesystem::directory_iterator(SRVSETUP_BUILT_DATA_DIR)) {
    const std::string name = entry.path().filename();
    // The last four characters are cut off, so "REPBASE.DLL" is looked up as "REPBASE". A file not
    // listed above is parsed as a procedure set, so a stray file in this directory fails the test.
    if (std::find(std::begin(scripts), std::end(scripts), name.substr(0, name.size() - 4)) ==
        std::end(scripts)) {
      Names(name);
      ++sets;
    }
  }
  // Adding or removing a procedure set means changing this count.
  EXPECT_EQ(sets, 40u);
  EXPECT_NE(Plain("REPBASE.DLL").find("CREATE TABLE Parms"), std::string::npos);
  // The space after Ref keeps longer table names that begin the same way from matching.
  EXPECT_NE(Plain("REPBASE.DLL").find("CREATE TABLE Ref "), std::string::npos)
      << "the repository schema first";
}

TEST(ShippedDataFilesTest, TheNamedProceduresAndTheUninstallListsMatchTheInstall) {
  EXPECT_TRUE(Names("QRPROCAF.DLL").count("sp_a_returnalltype"));
  EXPECT_TRUE(Names("REPSET03.DLL").count("Ref_ComputeRefTyp"));
  for (const char* file :
       {"SVPROCMF.DLL", "SVPROCCF.DLL", "SVPROCTF.DLL", "SVPROCEF.DLL", "SVPROCNF.DLL", "SVPROCDF.DLL"})
    EXPECT_TRUE(Names(file).count("sp_a_spinfo")) << file;
  // Just the procedure names are compared; their texts may differ.
  EXPECT_EQ(Names("SVPROCMF.DLL"), Names("SVPROCCF.DLL"));
  EXPECT_EQ(Names("SVPROCTF.DLL"), Names("SVPROCEF.DLL"));
}

}  // namespace
