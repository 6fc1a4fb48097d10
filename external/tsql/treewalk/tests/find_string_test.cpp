/*
 * Runs the three search modes on a small declaration tree and checks the offsets, the end of a
 * run, the life of returned texts and the refusal of bad arguments. The modes are passed as
 * numbers: 10 starts a search, 11 goes on with it and 12 calls the exported callback for each hit.
 * Callback results travel through a global string, as the callback receives no user data.
 */
#include <cctype>

#include "search_fixture.h"

using testing_tree::LineTree;

namespace {

std::string g_found;
unsigned char g_caseMap[256];

}  // namespace

// Notes each occurrence's offset; inside, runs a search of its own.
extern "C" __attribute__((visibility("default"))) int32_t Test_PatternFound(char* occurrence,
                                                                            char* packedStart) {
  g_found += std::to_string(occurrence - packedStart) + ";";
  return 1;
}

namespace {

class FindStringTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int c = 0; c < 256; ++c) g_caseMap[c] = static_cast<unsigned char>(std::tolower(c));
    g_found.clear();
    // Must come before the searches, which fail without a live handler.
    tree_ = TreeWalkDLL_GetTsqlTreeId();
    root_ = LineTree(builder_, "DECLARE @a int , @@b int , @c char (3)");
    lists_ = builder_.Finish(root_);
  }
  void TearDown() override {
    // The tree is deleted while the handler still lives, because TreeWalkDLL_DeleteTree returns 0
    // without one. Freeing the handler last also gives the next test an empty search state.
    EXPECT_EQ(TreeWalkDLL_DeleteTree(tree_, root_), 1);
    EXPECT_EQ(SymStoreDLL_Delete(lists_.names), 1);
    for (int32_t heap : lists_.heaps) HeapKeepDLL_FreeMemoryHandler(heap);
    TreeWalkDLL_FreeTreeHandler(tree_);
  }
  char* Find(int32_t mode, const char* sought, const void* map, char** text) {
    return TreeWalkDLL_FindTsqlString(tree_, root_, ParsecoreDLL_Tree_2_PackedLength(tree_, root_), text, map,
                                      sought, nullptr, nullptr, 0, mode, testing_tree::TestModule(),
                                      "Test_PatternFound");
  }

  parsecore::TreeBuilder builder_;
  parsecore::ParseLists lists_;
  int32_t tree_ = 0;
  TSQL_ELT* root_ = nullptr;
};

TEST_F(FindStringTest, FirstAndNextOccurrencesThroughTheSortMap) {
  char* text = nullptr;
  char* first = Find(10, " INT", g_caseMap, &text);
  ASSERT_NE(first, nullptr);
  EXPECT_STREQ(text, "DECLARE @a int,@@b int,@c char(3)");
  // "DECLARE" fills 0 to 6 and "@a" stands at 8 and 9, so the blank before the first "int" is at
  // 10; the second such blank is at 18.
  EXPECT_EQ(first - text, 10);
  char* second = Find(11, " INT", g_caseMap, &text);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second - text, 18);
  EXPECT_EQ(Find(11, " INT", g_caseMap, &text), nullptr);
  EXPECT_EQ(Find(11, " INT", g_caseMap, &text), nullptr) << "stays at the end";
  // The text holds " int" in small letters, so the capital form matches only through the map.
  EXPECT_EQ(Find(10, " INT", nullptr, &text), nullptr) << "no map: exact comparison";
  EXPECT_EQ(Find(10, " int", reinterpret_cast<const void*>(uintptr_t{0x80000001u}), &text) - text, 10)
      << "a failed map compares plainly";
  EXPECT_EQ(Find(10, ",@@", nullptr, &text) - text, 14);
}

TEST_F(FindStringTest, EachOccurrenceGoesToTheCallback) {
  char* text = nullptr;
  char* result = Find(12, "@", nullptr, &text);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result, text);
  // The two signs of "@@b" at 15 and 16 are separate hits, since the search advances by one byte.
  EXPECT_EQ(g_found, "8;15;16;23;");
  g_found.clear();
  EXPECT_NE(Find(12, "zzz", nullptr, &text), nullptr) << "the search ran";
  EXPECT_EQ(g_found, "");
  // An unknown callback name gives null, unlike a search that ran without a hit.
  EXPECT_EQ(TreeWalkDLL_FindTsqlString(tree_, root_, 0, &text, nullptr, "@", nullptr, nullptr, 0, 12,
                                       testing_tree::TestModule(), "No_Such_Callback"),
            nullptr);
}

TEST_F(FindStringTest, TextsStayValidAcrossLaterSearches) {
  char* first = nullptr;
  char* occurrence = Find(10, "@c", nullptr, &first);
  ASSERT_NE(occurrence, nullptr);
  char* other = nullptr;
  TSQL_ELT* son = root_->u.node.sons[2];
  // This search replaces the stored state, so only the handler's list of kept texts still holds
  // the first text. Module and callback may be null, as mode 10 does not use them.
  EXPECT_NE(TreeWalkDLL_FindTsqlString(tree_, son, 0, &other, nullptr, "int", nullptr, nullptr, 0, 10,
                                       nullptr, nullptr),
            nullptr);
  EXPECT_STREQ(other, "int");
  EXPECT_STREQ(occurrence, "@c char(3)") << "the first text is still alive";
}

TEST_F(FindStringTest, BadArguments) {
  char* text = nullptr;
  EXPECT_EQ(Find(10, "", nullptr, &text), nullptr);
  EXPECT_EQ(Find(13, "@", nullptr, &text), nullptr);
  EXPECT_EQ(Find(10, "@", nullptr, nullptr), nullptr);
  // The calls above were refused before they could store a text, so there is nothing to go on
  // from.
  EXPECT_EQ(Find(11, "@", nullptr, &text), nullptr) << "next without a first";
  // Reads the error store until it returns null, as the refused calls above record failures.
  while (FaultLogDLL_GetError(nullptr, 15) != nullptr) {
  }
}

}  // namespace
