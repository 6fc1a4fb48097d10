// The records of a metafile as EnumMetaFile lists them, and their replay
// one by one.
#include <gtest/gtest.h>
#include <win/gdi.h>
#include <win/gdi_print.h>

#include <vector>

#include "canvas.h"

namespace {

// A copy of one record, kept because the enumeration's own record is only lent to the callback.
struct Listed {
  WORD function;
  std::vector<WORD> params;
};

int Collect(HDC, HANDLETABLE*, METARECORD* record, int, LPARAM data) {
  auto* listed = reinterpret_cast<std::vector<Listed>*>(data);
  // rdSize counts 16-bit words including the header, which takes 3: two for the size and one for
  // the function. A META_MOVETO with two arguments has size 5.
  std::vector<WORD> params(record->rdParm, record->rdParm + (record->rdSize - 3));
  listed->push_back({record->rdFunction, params});
  // A nonzero result asks for the next record.
  return 1;
}

// Records a fixed series of six calls, which the tests list and replay. Closing ends the recorder
// DC and gives the metafile to the caller, who must delete it.
HMETAFILE Drawing() {
  HDC recorder = CreateMetaFile(nullptr);
  MoveToEx(recorder, 1, 2, nullptr);
  LineTo(recorder, 30, -4);
  SetTextColor(recorder, RGB(0x11, 0x22, 0x33));
  SelectObject(recorder, GetStockObject(BLACK_BRUSH));
  Rectangle(recorder, 5, 6, 20, 25);
  ExtTextOut(recorder, 7, 8, 0, nullptr, "abc", 3, nullptr);
  return CloseMetaFile(recorder);
}

TEST(MetafileRecords, AreListedWithTheirNumbersAndArguments) {
  HMETAFILE metafile = Drawing();
  std::vector<Listed> listed;
  ASSERT_TRUE(EnumMetaFile(nullptr, metafile, Collect, reinterpret_cast<LPARAM>(&listed)));
  const auto stock = static_cast<DWORD>(reinterpret_cast<uintptr_t>(GetStockObject(BLACK_BRUSH)));
  // Arguments are stored in call order, and 32-bit values low word first: the colour 0x00332211
  // becomes 0x2211, 0x0033. Text is packed two characters to a word after its options and length,
  // so "abc" takes two words, the second holding 'c' alone.
  const std::vector<Listed> expected = {
      {META_MOVETO, {1, 2}},
      {META_LINETO, {30, static_cast<WORD>(-4)}},
      {META_SETTEXTCOLOR, {0x2211, 0x0033}},
      {META_SELECTOBJECT, {LOWORD(stock), HIWORD(stock)}},
      {META_RECTANGLE, {5, 6, 20, 25}},
      {META_EXTTEXTOUT, {7, 8, 0, 3, 'a' | ('b' << 8), 'c'}},
  };
  ASSERT_EQ(listed.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(listed[i].function, expected[i].function) << i;
    EXPECT_EQ(listed[i].params, expected[i].params) << i;
  }
  DeleteMetaFile(metafile);
}

// Gives 1 for the first record and 0 for the second, so the counter ends at 2 and the enumeration
// reports failure.
int StopAfterTwo(HDC, HANDLETABLE*, METARECORD*, int, LPARAM data) {
  return ++*reinterpret_cast<int*>(data) < 2;
}

int PlayEach(HDC dc, HANDLETABLE* table, METARECORD* record, int objects, LPARAM) {
  return PlayMetaFileRecord(dc, table, record, static_cast<UINT>(objects));
}

// Replaying record by record must give the same picture as PlayMetaFile.
TEST(MetafileRecords, EnumerationStopsWhenAskedAndRecordsReplayOneByOne) {
  HMETAFILE metafile = Drawing();
  int seen = 0;
  EXPECT_FALSE(EnumMetaFile(nullptr, metafile, StopAfterTwo, reinterpret_cast<LPARAM>(&seen)));
  EXPECT_EQ(seen, 2);
  EXPECT_FALSE(EnumMetaFile(nullptr, nullptr, StopAfterTwo, 0));
  EXPECT_FALSE(EnumMetaFile(nullptr, metafile, nullptr, 0));

  Canvas whole(40, 40), stepwise(40, 40);
  PlayMetaFile(whole.dc(), metafile);
  EXPECT_TRUE(EnumMetaFile(stepwise.dc(), metafile, PlayEach, 0));
  EXPECT_EQ(stepwise.rows(0, 0, 40, 40), whole.rows(0, 0, 40, 40));
  // Two blank canvases would also be equal, so something must have been drawn.
  EXPECT_NE(whole.rows(0, 0, 40, 40).find('#'), std::string::npos);
  METARECORD stray{4, META_SAVEDC, {0}};
  EXPECT_FALSE(PlayMetaFileRecord(stepwise.dc(), nullptr, &stray, 0));  // not one being listed
  DeleteMetaFile(metafile);
}

}  // namespace
