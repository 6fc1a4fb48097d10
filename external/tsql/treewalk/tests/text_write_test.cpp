/*
 * Writes one parsed UPDATE statement back as text and swaps the writer functions that a tree
 * handler keeps for each leaf kind. StrWriteTree calls the writer of each leaf's kind in text
 * order, and every writer appends to the same buffer within the capacity. FctsForTxtWrite finds
 * writers by name in a module and changes just the kinds it is given. The handler is freed after
 * each test, so the next one starts with the default writers.
 */
#include <parsecore/parsecore.h>

#include <cstring>

#include "search_fixture.h"

using testing_tree::LineTree;

// Writes "<kind:text>" for each leaf, within the capacity.
extern "C" __attribute__((visibility("default"))) void Test_TagWriter(char* output, TSQL_ELT* leaf,
                                                                      size_t capacity) {
  if (output == nullptr || leaf == nullptr) return;
  char one[2];
  std::string piece =
      std::string("<") + leaf->kind + ":" + std::string(parsecore::WrittenText(leaf, one)) + ">";
  // The buffer already holds the text of earlier leaves. The capacity is that of the whole buffer,
  // so the room left is capacity - length, including the terminating zero; snprintf cuts the piece
  // to fit.
  size_t length = std::strlen(output);
  std::snprintf(output + length, capacity - length, "%s", piece.c_str());
}

// Writes "#" in place of any leaf, which shows in the output which kinds it was installed for.
extern "C" __attribute__((visibility("default"))) void Test_UpperWriter(char* output, TSQL_ELT* leaf,
                                                                        size_t capacity) {
  if (output == nullptr || leaf == nullptr) return;
  size_t length = std::strlen(output);
  std::snprintf(output + length, capacity - length, "%s", "#");
}

namespace {

class TextWriteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tree_ = TreeWalkDLL_GetTsqlTreeId();
    root_ = LineTree(builder_, "UPDATE t SET c = 'x' WHERE id=@id");
    lists_ = builder_.Finish(root_);
  }
  void TearDown() override {
    EXPECT_EQ(TreeWalkDLL_DeleteTree(tree_, root_), 1);
    EXPECT_EQ(SymStoreDLL_Delete(lists_.names), 1);
    for (int32_t heap : lists_.heaps) HeapKeepDLL_FreeMemoryHandler(heap);
    TreeWalkDLL_FreeTreeHandler(tree_);
  }
  std::string Write(size_t capacity = 512) {
    // The extra bytes are filled with '~', so a write at output[capacity], the first byte past the
    // limit, is noticed. The buffer must start as an empty string because writers append to it.
    std::vector<char> output(capacity + 8, '~');
    output[0] = '\0';
    EXPECT_EQ(TreeWalkDLL_StrWriteTree(tree_, output.data(), capacity, root_), 1);
    EXPECT_EQ(output[capacity], '~') << "written past the capacity";
    return output.data();
  }

  parsecore::TreeBuilder builder_;
  parsecore::ParseLists lists_;
  int32_t tree_ = 0;
  TSQL_ELT* root_ = nullptr;
};

TEST_F(TextWriteTest, NewHandlerWritesThePackedText) {
  EXPECT_EQ(Write(), "UPDATE t SET c = 'x' WHERE id=@id");
  // Nine characters and the terminating zero fill the ten bytes.
  EXPECT_EQ(Write(10), "UPDATE t ");
}

TEST_F(TextWriteTest, OneWriterForEveryListedKind) {
  HINSTANCE module = testing_tree::TestModule();
  // The three dots let one name serve all the kinds listed. Tags follow each other without blanks,
  // because the blank before a leaf comes from that leaf's writer.
  ASSERT_NE(TreeWalkDLL_FctsForTxtWrite(tree_, module, "IeKCX", "Test_TagWriter..."), 0);
  EXPECT_EQ(Write(), "<K:UPDATE><I:t><K:SET><I:c><X:=><C:'x'><K:WHERE><I:id><X:=><I:@id>");
  // The first tag takes ten characters, so one character of the second fits before the zero.
  EXPECT_EQ(Write(12), "<K:UPDATE><");
}

TEST_F(TextWriteTest, WritersByKindAndPuttingTheDefaultsBack) {
  HINSTANCE module = testing_tree::TestModule();
  ASSERT_NE(TreeWalkDLL_FctsForTxtWrite(tree_, module, "IeKCX", "Test_TagWriter..."), 0);
  ASSERT_NE(TreeWalkDLL_FctsForTxtWrite(tree_, module, "KC", "Test_UpperWriter,Test_UpperWriter"), 0);
  EXPECT_EQ(Write(), "#<I:t>#<I:c><X:=>##<I:id><X:=><I:@id>");
  ASSERT_NE(TreeWalkDLL_FctsForTxtWrite(
                tree_, ParsecoreDLL_GetDLLinstance(), "IKCX",
                "ParsecoreDLL_Append_SglId,ParsecoreDLL_Append_Keyword,ParsecoreDLL_Append_Cst,"
                "ParsecoreDLL_Append_SglCh"),
            0);
  // No leaf of the statement has kind 'e', so t is given it for a moment. The default writers were
  // put back for I, K, C and X, but not for 'e'.
  TreeWalkDLL_FindNthLeaf(root_, 2)->kind = TSQL_EXTERNAL;
  EXPECT_EQ(Write(), "UPDATE<e:t> SET c = 'x' WHERE id=@id") << "'e' keeps the writer installed for it";
  TreeWalkDLL_FindNthLeaf(root_, 2)->kind = TSQL_IDENT;
}

TEST_F(TextWriteTest, RefusedInstallationsChangeNothing) {
  HINSTANCE module = testing_tree::TestModule();
  EXPECT_EQ(TreeWalkDLL_FctsForTxtWrite(tree_, module, "IK", "Test_TagWriter,No_Such_Writer"), 0);
  EXPECT_EQ(TreeWalkDLL_FctsForTxtWrite(tree_, module, "IK", "Test_TagWriter"), 0) << "one name per kind";
  EXPECT_EQ(TreeWalkDLL_FctsForTxtWrite(tree_, module, "", "Test_TagWriter..."), 0);
  EXPECT_EQ(TreeWalkDLL_FctsForTxtWrite(tree_, nullptr, "I", "Test_TagWriter..."), 0);
  EXPECT_EQ(Write(), "UPDATE t SET c = 'x' WHERE id=@id");
  char output[8] = "";
  EXPECT_EQ(TreeWalkDLL_StrWriteTree(tree_, output, 0, root_), 0);
  EXPECT_EQ(TreeWalkDLL_StrWriteTree(tree_, nullptr, 8, root_), 0);
  EXPECT_EQ(TreeWalkDLL_StrWriteTree(tree_ + 1, output, 8, root_), 0);
  while (FaultLogDLL_GetError(nullptr, 15) != nullptr) {
  }
}

}  // namespace
