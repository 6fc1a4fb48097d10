/*
 * Checks how the datatypes of @@-variables are looked up in a text list of alternating names and
 * datatypes, each closed by a slash. The library reads the list at the first lookup and keeps it
 * until ForgetGlobVarList, so a test has to write its file before it asks, and forget the list
 * before it writes another. The tests cover where the list is found, how its text is split, and
 * how a record's dialect and precision alter the answer. The working directory, the kept list and
 * the recorded output are shared by the whole process, so the fixture resets them around each
 * test.
 */
#include <gtest/gtest.h>
#include <heapkeep/heap_keep.h>
#include <parsecore/parsecore.h>
#include <parseforest/parseforest.h>
#include <stdlib.h>
#include <treewalk/treewalk.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "dbg_globlist.h"
#include "dbg_main.h"
#include "dbg_misc.h"
#include "output_recorder.h"
#include "procstep_module.h"

namespace procstep {
namespace {

namespace fs = std::filesystem;
using testing::DrainErrorNumbers;
using testing::OutputRecorder;

// A temporary working directory and an open library; the list is read
// afresh by each test.
class GlobListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(QVdbg_OpenLibrary(OutputRecorder::Variable(), 0, 0), 1);
    QVdbg_SelectOutputCallback(OutputRecorder::Variable());
    // mkdtemp writes the final name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/procstep-globlist-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    directory_ = pattern;
    // Read before the move, since tear-down needs it to return.
    previous_ = fs::current_path();
    fs::current_path(directory_);
    // Without this a list kept from an earlier test would answer in place of the new file.
    ForgetGlobVarList();
    OutputRecorder::Lines().clear();
    DrainErrorNumbers();
  }
  void TearDown() override {
    // The process leaves the directory before it is removed; otherwise its working directory would
    // no longer exist.
    fs::current_path(previous_);
    fs::remove_all(directory_);
    ForgetGlobVarList();
    QVdbg_CloseLibrary(OutputRecorder::Variable());
    QVdbg_SelectOutputCallback(nullptr);
    DrainErrorNumbers();
  }
  // Makes the parent directories, which the load and share tests need, and writes in binary so
  // that each line ending stays as the test gives it.
  static void Write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }
  void WriteList(const std::string& text) { Write(directory_ / kGlobVarListName, text); }
  // Without a record there is no dialect, so the datatype comes back as listed.
  static std::string Datatype(const char* name, sQVDBG* record = nullptr) {
    return QVdbg_GetGlobVarDatatype(record, name);
  }
  // Error numbers recorded since the last call.
  static std::vector<int> Recorded() {
    // The numbers are found by their text: a line that starts with "ERROR " is searched for the
    // module's messages 16, 17, 20 and 25. Another number would go unseen, so a test that expects
    // one has to add it to this list. All recorded lines are dropped at the end, remarks included.
    std::vector<int> numbers;
    for (auto& [text, kind] : OutputRecorder::Lines()) {
      if (kind != kErrorLine || text.rfind("ERROR ", 0) != 0) continue;
      for (int number : {16, 17, 20, 25}) {
        char message[512];
        LoadString(Module(), static_cast<UINT>(number), message, sizeof message);
        if (text.find(message) != std::string::npos) numbers.push_back(number);
      }
    }
    OutputRecorder::Lines().clear();
    return numbers;
  }
  fs::path directory_;
  fs::path previous_;
};

TEST_F(GlobListTest, PairsPerLineOrOnOneLineGiveTheSameAnswers) {
  for (const char* text :
       {"@@error/int/\r\n@@language/varchar(30)/\n@@last/", "@@error/int/@@language/varchar(30)/@@last/"}) {
    // The second text would not be read while the first is still kept.
    ForgetGlobVarList();
    WriteList(text);
    EXPECT_EQ(Datatype("@@error"), "int") << text;
    EXPECT_EQ(Datatype("@@ERROR"), "int") << text;
    EXPECT_EQ(Datatype("@@language"), "varchar(30)") << text;
    // The last token has no datatype after it: an empty one, still known.
    EXPECT_EQ(Datatype("@@last"), "");
    // The datatype alone is empty here; this call tells a listed name without a datatype from an
    // unknown one, whose datatype begins with '?'.
    EXPECT_EQ(QVdbg_HasGlobVarName("@@last"), 1);
  }
  EXPECT_TRUE(OutputRecorder::Lines().empty());
}

// The name asked for is put in lower case but the list is not, so an entry written @@Rowcount is
// not found. A name must also be a whole token: x@@error does not answer for @@error.
TEST_F(GlobListTest, OnlyWholeLowerCaseTokensMatch) {
  WriteList("@@Rowcount/int/\nx@@error/int/\n@@a/int\n@@b/tinyint/\n");
  EXPECT_EQ(Datatype("@@rowcount")[0], '?');
  EXPECT_EQ(Datatype("@@error")[0], '?');
  // A datatype without its closing "/" takes the next name with it.
  EXPECT_EQ(Datatype("@@a"), "int@@b");
  // Line breaks do not separate tokens, so "int" and the following "@@b" became one datatype and
  // @@b is no name of its own.
  EXPECT_EQ(Datatype("@@b")[0], '?');
  EXPECT_EQ(QVdbg_HasGlobVarName("@@b"), 0);
  EXPECT_TRUE(Recorded().empty());
}

TEST_F(GlobListTest, NamesAreComparedOnThirtyCharacters) {
  // Two signs and 28 letters make exactly 30 characters. The name asked for has 33 and is cut to
  // 30, so it meets the first entry, int, and not the longer one listed as tinyint.
  const std::string name30 = "@@" + std::string(28, 'n');
  WriteList(name30 + "/int/\n" + name30 + "x/tinyint/\n");
  EXPECT_EQ(Datatype((name30 + "zzz").c_str()), "int");
}

TEST_F(GlobListTest, BadNamesAreRefused) {
  WriteList("@@error/int/");
  EXPECT_EQ(Datatype(nullptr), "?");
  EXPECT_EQ(Datatype("error"), "?");
  // A null name gives 17 and a name without @@ gives 20 from the datatype call, whereas
  // QVdbg_HasGlobVarName gives 17 for both. Names such as "@@" and "@@@x" are refused without an
  // error.
  EXPECT_EQ(Recorded(), (std::vector<int>{17, 20}));
  EXPECT_EQ(Datatype("@@"), "?");
  EXPECT_EQ(Datatype("@@@x"), "?");
  EXPECT_EQ(QVdbg_HasGlobVarName("@error"), 0);
  EXPECT_EQ(QVdbg_HasGlobVarName("@@"), 0);
  EXPECT_TRUE(Recorded().empty());
  EXPECT_EQ(QVdbg_HasGlobVarName(nullptr), 0);
  EXPECT_EQ(QVdbg_HasGlobVarName("error"), 0);
  EXPECT_EQ(Recorded(), (std::vector<int>{17, 17}));
}

TEST_F(GlobListTest, DatatypesFollowTheRecordsDialect) {
  WriteList("@@options/int/\n@@identity/numeric(38,0)/\n@@odd/decimal(x,2)/\n@@error/int/\n");
  sQVDBG record{};
  QVdbg_Reset_QVDBG_Fields(&record);
  // The expected datatypes for dialects 1 to 5, so version 3 reads the third one, '?'. The list
  // says int, and the other answers come from the dialect.
  const char* options[] = {"int", "varbinary(6)", "?", "varbinary(6)", "int"};
  for (int32_t version = 1; version <= 5; ++version) {
    record.TSqlVersion = version;
    EXPECT_EQ(Datatype("@@options", &record), options[version - 1]) << version;
    EXPECT_EQ(Datatype("@@error", &record), "int") << version;
  }
  EXPECT_EQ(Datatype("@@options"), "int");
  record.TSqlVersion = 5;
  // A listed precision above the record's is lowered: 38 becomes 28 and the scale stays. This is
  // not done for dialect 2, for a precision of -1, or without a record, as the next checks show.
  record.MaxPrecision = 28;
  EXPECT_EQ(Datatype("@@identity", &record), "numeric(28,0)");
  record.TSqlVersion = 2;
  EXPECT_EQ(Datatype("@@identity", &record), "numeric(38,0)");
  record.TSqlVersion = 3;
  record.MaxPrecision = -1;
  EXPECT_EQ(Datatype("@@identity", &record), "numeric(38,0)");
  EXPECT_EQ(Datatype("@@identity"), "numeric(38,0)");
  record.MaxPrecision = 28;
  EXPECT_TRUE(Recorded().empty());
  // The precision x is no number, so it cannot be compared with 28; the datatype comes back
  // unchanged and error 16 is recorded.
  EXPECT_EQ(Datatype("@@odd", &record), "decimal(x,2)");
  EXPECT_EQ(Recorded(), std::vector<int>{16});
  // Outside the dialects 1 to 5 even a plain int is not given.
  record.TSqlVersion = 6;
  EXPECT_EQ(Datatype("@@error", &record), "?");
  EXPECT_EQ(Recorded(), std::vector<int>{25});
}

// The failed search is remembered like a list that was read: a file written afterwards is not seen
// until ForgetGlobVarList, and the remark is not repeated for each lookup.
TEST_F(GlobListTest, MissingListIsReportedOnceAndNotLookedForAgain) {
  EXPECT_EQ(Datatype("@@error"), "?");
  EXPECT_EQ(OutputRecorder::All(),
            "Debugger (error): Cannot open/find the file 'GLOB_VAR.LST' (working directory) about global "
            "variables list !\r\n"
            "                  Their datatypes will be unknown and replaced by a '?' character.\r\n");
  OutputRecorder::Lines().clear();
  WriteList("@@error/int/");
  EXPECT_EQ(Datatype("@@error"), "?");
  EXPECT_TRUE(OutputRecorder::Lines().empty());
}

TEST_F(GlobListTest, LongListKeepsItsFirstBytesWithAWarning) {
  std::string text;
  // An entry such as "@@g1000/int/" with its line break has 13 characters, so the loop stops after
  // 162 entries at 2106. The last one starts at 2093, past the 2047 that are kept, and its name
  // must be unknown.
  for (int i = 0; text.size() < 2100; ++i) text += "@@g" + std::to_string(1000 + i) + "/int/\n";
  WriteList(text);
  EXPECT_EQ(Datatype("@@g1000"), "int");
  EXPECT_EQ(OutputRecorder::All(),
            "Debugger (warning): File 'GLOB_VAR.LST' about list of global variables is too long to fit in "
            "buffer (Only 2047 characters will be loaded).\r\n"
            "                    Some global variables may be unhandled: their datatypes will be unknown and "
            "replaced by a '?' character.\r\n");
  const std::string beyond = text.substr(2047);
  const std::string lastName = text.substr(text.rfind("@@"), 7);
  EXPECT_EQ(Datatype(lastName.c_str())[0], '?');
}

TEST_F(GlobListTest, ListIsFoundInTheLoadDirectoryWhenTheWorkingDirectoryLacksIt) {
  const fs::path other = directory_ / "load";
  Write(other / kGlobVarListName, "@@spid/int/");
  // The directory is given with its closing slash. The list lies in a subdirectory of the working
  // directory, where the first search does not find it.
  snprintf(Library().LoadDirectory, sizeof Library().LoadDirectory, "%s/", other.c_str());
  EXPECT_EQ(Datatype("@@spid"), "int");
  EXPECT_TRUE(OutputRecorder::Lines().empty());
}

TEST_F(GlobListTest, ListIsFoundInTheShareDirectoryBesideTheLibrary) {
  char path[260] = {};
  ASSERT_GT(GetModuleFileName(Module(), path, sizeof path), 0u);
  const fs::path share = fs::path(path).parent_path() / "../share/corvant";
  // The path is beside the library and outside the temporary directory. It must hold no list
  // beforehand, since the test writes its own there.
  ASSERT_FALSE(fs::exists(share / kGlobVarListName));
  Write(share / kGlobVarListName, "@@textsize/int/");
  EXPECT_EQ(Datatype("@@textsize"), "int");
  // The fixture's tear-down does not reach this directory, so the test removes it itself.
  fs::remove_all(fs::path(path).parent_path() / "../share");
  EXPECT_TRUE(OutputRecorder::Lines().empty());
}

// The datatype is one the grammar of the dialect takes in a DECLARE.
bool DeclarationParses(int32_t version, const std::string& datatype) {
  // A parse is the check: the datatype is put into a one-line DECLARE and analysed under the given
  // dialect.
  const std::string text = "DECLARE @v " + datatype + "\n";
  TSQLinfo info{};
  const int32_t ok = ParseForestDLL_AnalyzeTSQL(version, &info, nullptr, 0, text.c_str(),
                                                static_cast<uint32_t>(text.size()), 2, 1, 1, 1, 0, 0, 0);
  const int32_t tree = TreeWalkDLL_GetTsqlTreeId();
  // The result is already in ok, so a failed parse is released the same way. The tree is deleted
  // while its handler still exists, and the memory handlers go last; each handler number is tested
  // before it is freed.
  if (info.CommentList) ParsecoreDLL_DelCommentList(info.CommentList);
  if (info.TreeRoot) TreeWalkDLL_DeleteTree(tree, info.TreeRoot);
  if (info.ParseSymbols) SymStoreDLL_Delete(info.ParseSymbols);
  if (TreeWalkDLL_GoodTreeHandlerNo(tree) != 0) TreeWalkDLL_FreeTreeHandler(tree);
  for (int32_t heap : info.ParseMemHandlers)
    if (HeapKeepDLL_GoodMemHandlerNo(heap) != 0) HeapKeepDLL_FreeMemoryHandler(heap);
  return ok == 1;
}

TEST_F(GlobListTest, ShippedListLoadsWholeWithDeclarableDatatypes) {
  std::ifstream shipped(PROCSTEP_SHIPPED_GLOB_VAR_LIST, std::ios::binary);
  ASSERT_TRUE(shipped);
  std::stringstream contents;
  contents << shipped.rdbuf();
  const std::string text = contents.str();
  // Keeps the shipped list within the 2047 characters that are loaded, so that none of its entries
  // is cut off.
  EXPECT_LT(text.size(), 2047u);
  WriteList(text);
  std::istringstream lines(text);
  std::string line;
  int count = 0;
  sQVDBG record{};
  QVdbg_Reset_QVDBG_Fields(&record);
  record.MaxPrecision = 38;
  while (std::getline(lines, line)) {
    const size_t slash = line.find('/');
    ASSERT_NE(slash, std::string::npos) << line;
    const std::string name = line.substr(0, slash);
    // Takes what lies between the first slash and the closing one: "@@error/int/" has 12
    // characters and its slash at 7, so 3 characters from position 8 give "int".
    const std::string listed = line.substr(slash + 1, line.size() - slash - 2);
    EXPECT_EQ(line.back(), '/') << line;
    // A capital letter in the list would make the entry impossible to find.
    for (char c : name) EXPECT_FALSE(isupper(static_cast<unsigned char>(c))) << name;
    EXPECT_EQ(Datatype(name.c_str()), listed);
    for (int32_t version = 1; version <= 5; ++version) {
      record.TSqlVersion = version;
      const std::string datatype = Datatype(name.c_str(), &record);
      // A '?' means that the dialect does not have the variable, as with @@options in dialect 3,
      // so there is no datatype to declare.
      if (datatype == "?") continue;
      EXPECT_TRUE(DeclarationParses(version, datatype)) << version << " " << name << " " << datatype;
    }
    ++count;
  }
  // Has to be changed together with the shipped list; it also fails if the loop read no lines at
  // all.
  EXPECT_EQ(count, 48);
  EXPECT_TRUE(OutputRecorder::Lines().empty());
}

}  // namespace
}  // namespace procstep
