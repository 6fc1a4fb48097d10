// Lists and arrays.
#include <gtest/gtest.h>
#include <mfc/collections.h>

#include <string>

namespace {

// Exercises the list and array classes on small contents whose order can be read as text. P hides
// a character in a pointer value and Dump turns a whole list back into a string, so the pointers
// are never dereferenced. GetNext returns the current element and moves the position on, which
// ends the loop when it becomes null.
std::string Dump(CPtrList& list) {
  std::string out;
  for (POSITION p = list.GetHeadPosition(); p;)
    out += static_cast<char>(reinterpret_cast<intptr_t>(list.GetNext(p)));
  return out;
}
void* P(char c) { return reinterpret_cast<void*>(static_cast<intptr_t>(c)); }

TEST(CPtrList, InsertsRemovesAndWalksBothWays) {
  // A block size of 2 makes the four elements need more than one block.
  CPtrList list(2);  // several node blocks
  for (char c : std::string("bcd")) list.AddTail(P(c));
  list.AddHead(P('a'));
  EXPECT_EQ(Dump(list), "abcd");
  POSITION c = list.Find(P('c'));
  ASSERT_NE(c, nullptr);
  list.InsertBefore(c, P('X'));
  list.InsertAfter(c, P('Y'));
  EXPECT_EQ(Dump(list), "abXcYd");
  EXPECT_EQ(list.Find(P('c'), c), nullptr);  // search starts after `c`
  list.RemoveAt(c);
  EXPECT_EQ(list.RemoveHead(), P('a'));
  EXPECT_EQ(list.RemoveTail(), P('d'));
  EXPECT_EQ(Dump(list), "bXY");
  EXPECT_EQ(list.GetAt(list.FindIndex(2)), P('Y'));
  // Three elements remain, so index 3 is just past the end and gives a null position.
  EXPECT_EQ(list.FindIndex(3), nullptr);
  std::string back;
  for (POSITION p = list.GetTailPosition(); p;)
    back += static_cast<char>(reinterpret_cast<intptr_t>(list.GetPrev(p)));
  EXPECT_EQ(back, "YXb");
  list.SetAt(list.GetHeadPosition(), P('B'));
  EXPECT_EQ(list.GetHead(), P('B'));
  EXPECT_EQ(list.GetCount(), 3);
}

TEST(CPtrList, EmptyListAnswersNull) {
  CPtrList list;
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_EQ(list.RemoveHead(), nullptr);
  EXPECT_EQ(list.GetTail(), nullptr);
  list.AddTail(P('x'));
  list.RemoveTail();
  list.AddTail(P('y'));  // nodes come back after the list emptied
  EXPECT_EQ(Dump(list), "y");
}

TEST(CStringList, HoldsCopies) {
  CStringList list(10);
  char text[] = "first";
  list.AddTail(text);
  // Changing the caller's buffer must not reach the stored string.
  text[0] = 'F';
  list.AddHead(CString("zero"));
  EXPECT_EQ(list.GetHead(), "zero");
  EXPECT_EQ(list.GetTail(), "first");
  EXPECT_NE(list.Find("first"), nullptr);
  EXPECT_EQ(list.Find("First"), nullptr);
}

TEST(CPtrArray, GrowsInsertsAndRemoves) {
  CPtrArray a;
  a.SetSize(0, 32);
  for (char c : std::string("abc")) a.Add(P(c));
  EXPECT_EQ(a.GetSize(), 3);
  // The array goes from abc to aXXbc, and RemoveAt(0) leaves XXbc, with b at index 2.
  a.InsertAt(1, P('X'), 2);
  a.RemoveAt(0);
  EXPECT_EQ(a.GetAt(0), P('X'));
  EXPECT_EQ(a.GetAt(2), P('b'));
  EXPECT_EQ(a.GetUpperBound(), 3);
  // The count is cut to what is there: b and c go, and XX stays.
  a.RemoveAt(2, 99);
  EXPECT_EQ(a.GetSize(), 2);
  EXPECT_EQ(a.GetAt(5), nullptr);  // outside: a zero value, nothing written
  // SetAt outside the array is ignored, while SetAtGrow extends it and fills the gap at 2 and 3
  // with null.
  a.SetAt(5, P('q'));
  EXPECT_EQ(a.GetSize(), 2);
  a.SetAtGrow(4, P('e'));
  EXPECT_EQ(a.GetSize(), 5);
  EXPECT_EQ(a[3], nullptr);
  EXPECT_EQ(a[4], P('e'));
}

TEST(CDWordArray, SetSizeZeroesNewElementsAndKeepsOld) {
  CDWordArray a;
  a.Add(7);
  a.SetSize(3);
  EXPECT_EQ(a[0], 7u);
  EXPECT_EQ(a[2], 0u);
  a.SetSize(1);
  EXPECT_EQ(a.GetSize(), 1);
  CUIntArray b;
  b.InsertAt(2, 9u);  // past the end grows with zeroes
  EXPECT_EQ(b.GetSize(), 3);
  EXPECT_EQ(b[0], 0u);
  EXPECT_EQ(b[2], 9u);
}

}  // namespace
