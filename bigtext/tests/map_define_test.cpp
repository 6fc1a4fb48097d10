// Character-map definitions and their release.
#include <bigtext/maps.h>
#include <gtest/gtest.h>

#include <string>

#include "recorded_warnings.h"

using bigtext_test::ExpectOneWarning;
using bigtext_test::TakeWarnings;

namespace {

// The error handle is an integer code held in a pointer type, so it is not null and must not be
// read. Going through intptr_t widens the code to pointer width before the cast.
hmap_handle Invalid() { return reinterpret_cast<hmap_handle>(static_cast<intptr_t>(BIG_TEXT_ERR)); }

// Reads the handle itself as the address of the table, indexed by unsigned byte. A null or error
// handle would be dereferenced here, which is why the tests assert on both before they look at
// entries.
unsigned char Entry(hmap_handle map, unsigned char c) { return static_cast<const unsigned char*>(map)[c]; }

// Every byte maps to itself except those listed (byte, representative).
void ExpectMap(hmap_handle map, const std::vector<std::pair<unsigned char, unsigned char>>& mapped) {
  // The whole table is walked, so a byte mapped by mistake fails as surely as one that was missed.
  // The counter is an int because an unsigned char would wrap before reaching 256.
  for (int x = 0; x < 256; ++x) {
    unsigned char expected = static_cast<unsigned char>(x);
    for (const auto& [from, to] : mapped)
      if (from == x) expected = to;
    EXPECT_EQ(Entry(map, static_cast<unsigned char>(x)), expected) << "byte " << x;
  }
}

}  // namespace

TEST(MapDefine, UpperCaseLettersTakeTheLowerCaseOnes) {
  // The left side of '=' gives the representative and the right side the bytes that change: 'Q'
  // becomes 'q', while 'q' stays as it is.
  hmap_handle map = _hmapdefine("a-z=A-Z");
  ASSERT_NE(map, nullptr);
  ASSERT_NE(map, Invalid());
  std::vector<std::pair<unsigned char, unsigned char>> mapped;
  for (char c = 'A'; c <= 'Z'; ++c) mapped.push_back({c, c - 'A' + 'a'});
  ExpectMap(map, mapped);
  EXPECT_EQ(Entry(map, 'Q'), 'q');
  EXPECT_EQ(_hmapfree(map), TRUE);
  EXPECT_EQ(FaultLogDLL_GetErrorsCount(nullptr, 15), 0);
}

TEST(MapDefine, DefinitionsThatMapNothingGiveNullAndKeepNoBlock) {
  const size_t before = win::LiveGlobalBlocks();
  // None of these leaves an entry that differs from the identity: single characters stand alone,
  // "a=a" and "a-c=a-c" map onto themselves, and a '?' operand takes no part in a mapping. The
  // result is null rather than an identity table.
  for (const char* definition : {"", "   ", "a b c", "?", "? ?", "a=a", "a-c=a-c", "?=?", "a=?"}) {
    EXPECT_EQ(_hmapdefine(definition), nullptr) << definition;
  }
  EXPECT_EQ(win::LiveGlobalBlocks(), before);
  // Checked before the null definition below, which gives the same null result but does log a
  // warning.
  EXPECT_EQ(FaultLogDLL_GetErrorsCount(nullptr, 15), 0);
  EXPECT_EQ(_hmapdefine(nullptr), nullptr);
  ExpectOneWarning(122);
}

TEST(MapDefine, ElementsReferToEarlierMappings) {
  // A new mapping takes the representative that its left side already has. In "a=b b=c", 'b'
  // already stands for 'a', so 'c' goes to 'a' and not to 'b'. Repeating an identical mapping, as
  // with 'B' in the range case, is no conflict. In "a= " the last space is an operand, not a
  // separator, and in "-=_" the dash is an ordinary character.
  const struct {
    const char* definition;
    std::vector<std::pair<unsigned char, unsigned char>> mapped;
  } cases[] = {
      {"a=b b=c", {{'b', 'a'}, {'c', 'a'}}},
      {"a=b=c", {{'b', 'a'}, {'c', 'a'}}},
      {"?=x=y", {{'y', 'x'}}},
      {"a=?=b", {{'b', 'a'}}},
      {"  b=B  a-c=A-C ", {{'A', 'a'}, {'B', 'b'}, {'C', 'c'}}},
      {"a= ", {{' ', 'a'}}},
      {"-=_", {{'_', '-'}}},
      {"e=\xe9=\xe8", {{0xe9, 'e'}, {0xe8, 'e'}}},
      {"\xc0-\xc2=\xe0-\xe2", {{0xe0, 0xc0}, {0xe1, 0xc1}, {0xe2, 0xc2}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.definition);
    hmap_handle map = _hmapdefine(c.definition);
    ASSERT_NE(map, nullptr);
    ASSERT_NE(map, Invalid());
    ExpectMap(map, c.mapped);
    EXPECT_EQ(_hmapfree(map), TRUE);
  }
  EXPECT_EQ(FaultLogDLL_GetErrorsCount(nullptr, 15), 0);
}

TEST(MapDefine, ConflictsSkipTheElementWithTwoWarnings) {
  // A conflict costs the offending pair, not the map. With "q=B a-c=A-C", 'B' already goes to 'q'
  // and cannot also go to 'b', yet 'A' and 'C' from the same range are still mapped. A lone 'x'
  // counts as a demand that 'x' map to itself, so it conflicts once 'x' goes to 'a'.
  const struct {
    const char* definition;
    const char* first;
    const char* second;
    std::vector<std::pair<unsigned char, unsigned char>> mapped;
  } cases[] = {
      {"a=b c=b",
       "Warning: Attempt to map a same character on different characters: mapping skipped for element 'c=b' "
       "(shift['b/98']='a/97' && shift['b/98']='a/97' - should be ='b/98' && ='c/99').",
       "         SQL Server's map is a=b <<c=b>>.",
       {{'b', 'a'}}},
      {"a-c=x-z x",
       "Warning: Attempt to map a same character on different characters: mapping skipped for element 'x' "
       "(shift['x/120']='a/97' - should be ='x/120').",
       "         SQL Server's map is a-c=x-z <<x>>.",
       {{'x', 'a'}, {'y', 'b'}, {'z', 'c'}}},
      {"q=B a-c=A-C",
       "Warning: Attempt to map a same character on different characters: mapping skipped for element "
       "'a-c=A-C' (shift['B/66']='q/113' && shift['B/66']='q/113' - should be ='B/66' && ='b/98').",
       "         SQL Server's map is q=B <<a-c=A-C>>.",
       {{'B', 'q'}, {'A', 'a'}, {'C', 'c'}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.definition);
    hmap_handle map = _hmapdefine(c.definition);
    ASSERT_NE(map, nullptr);
    ASSERT_NE(map, Invalid());
    auto warnings = TakeWarnings();
    // Fatal, because the two messages are indexed below. The first tells the reason, the second
    // marks the skipped element inside << >>.
    ASSERT_EQ(warnings.size(), 2u);
    for (const auto& w : warnings) {
      EXPECT_EQ(w.id, -1);
      EXPECT_EQ(w.severity, 1);
      EXPECT_EQ(w.function, "<unknown>");
      EXPECT_EQ(w.file, "big_text");
    }
    EXPECT_EQ(warnings[0].message, c.first);
    EXPECT_EQ(warnings[1].message, c.second);
    ExpectMap(map, c.mapped);
    _hmapfree(map);
  }
}

TEST(MapDefine, SyntaxErrorsGiveTheInvalidMap) {
  // The id tells how far the parser got: "a-" stops in the first range, "a-z=A-" in the second.
  // "x=y a=bc" shows that a good element earlier in the text does not save the map. The last row
  // reports unequal range lengths (131), not a reversed range: as signed bytes 0x80 to 0x7f
  // ascends and holds 256 values against two.
  const struct {
    const char* definition;
    int id;
  } cases[] = {
      {"a-z=A-Y", 131}, {"a-", 124},       {"a-z", 125},    {"a-zA", 125},
      {"a-z=", 126},    {"a-z=A", 127},    {"a-z=A-", 128}, {"a-z=A-Zq", 135},
      {"z-a=A-Z", 129}, {"a-z=Z-A", 130},  {"ab", 132},     {"a=", 133},
      {"a=bc", 134},    {"x=y a=bc", 134}, {"a=b=", 133},   {"\x80-\x7f=a-b", 131},
  };
  const size_t before = win::LiveGlobalBlocks();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.definition);
    EXPECT_EQ(_hmapdefine(c.definition), Invalid());
    ExpectOneWarning(c.id);
  }
  // An abandoned definition must give back whatever it allocated, since the caller gets no handle
  // to free.
  EXPECT_EQ(win::LiveGlobalBlocks(), before);
}

TEST(MapDefine, RangesNeverMapTheTerminator) {
  // In signed order 0x80..0x02 runs through byte 0; 0xFD..0x7F likewise.
  hmap_handle map = _hmapdefine("\x80-\x02=\xfd-\x7f");
  ASSERT_NE(map, nullptr);
  ASSERT_NE(map, Invalid());
  // Both ranges hold 131 values and cross 0 at different points. The target 0 is paired with 0x83
  // and the source 0 with 0x7d, and neither pair may be applied: mapped texts would otherwise lose
  // their terminator or end early.
  EXPECT_EQ(Entry(map, 0), 0);
  for (int x = 1; x < 256; ++x) EXPECT_NE(Entry(map, static_cast<unsigned char>(x)), 0) << x;
  // The pairs run in step: 0xfd with 0x80, then 0x02 five places on with 0x85. The last pair is
  // 0x7f with 0x02, which has gone to 0x85 by then, so 0x7f follows it there.
  EXPECT_EQ(Entry(map, 0xfd), 0x80);
  EXPECT_EQ(Entry(map, 0x02), 0x85);  // a target that is also a later source
  EXPECT_EQ(Entry(map, 0x7f), 0x85);
  _hmapfree(map);
}

TEST(MapDefine, AllocationFailureGivesTheInvalidMap) {
  win::FailGlobalMemoryForTesting(win::GlobalOp::Alloc, 1);
  EXPECT_EQ(_hmapdefine("a=b"), Invalid());
  ExpectOneWarning(123);
  const size_t before = win::LiveGlobalBlocks();
  // Here the allocation succeeds and the lock fails, so the unchanged count shows that the new
  // block is released again. The warning is the same as for a failed allocation.
  win::FailGlobalMemoryForTesting(win::GlobalOp::Lock, 1);
  EXPECT_EQ(_hmapdefine("a=b"), Invalid());
  ExpectOneWarning(123);
  EXPECT_EQ(win::LiveGlobalBlocks(), before);
}

TEST(MapFree, Cases) {
  // Null is what a definition that maps nothing returns, so releasing it has to succeed silently.
  EXPECT_EQ(_hmapfree(nullptr), TRUE);
  EXPECT_EQ(FaultLogDLL_GetErrorsCount(nullptr, 15), 0);
  EXPECT_EQ(_hmapfree(Invalid()), FALSE);
  ExpectOneWarning(144);
  // The error handle is not the one value refused. This one is zero-extended from 32 bits and gets
  // the same warning.
  EXPECT_EQ(_hmapfree(reinterpret_cast<hmap_handle>(uintptr_t{0x80000001u})), FALSE);
  ExpectOneWarning(144);

  const size_t before = win::LiveGlobalBlocks();
  hmap_handle map = _hmapdefine("a=b");
  EXPECT_EQ(win::LiveGlobalBlocks(), before + 1);
  EXPECT_EQ(_hmapfree(map), TRUE);
  EXPECT_EQ(win::LiveGlobalBlocks(), before);

  map = _hmapdefine("a=b");
  win::FailGlobalMemoryForTesting(win::GlobalOp::Unlock, 1);
  EXPECT_EQ(_hmapfree(map), FALSE);
  ExpectOneWarning(156);
  // A failed unlock is reported as FALSE, but the block is freed all the same.
  EXPECT_EQ(win::LiveGlobalBlocks(), before);

  map = _hmapdefine("a=b");
  // A failed free shares its warning id with a failed unlock, so the id alone does not tell the
  // two apart.
  win::FailGlobalMemoryForTesting(win::GlobalOp::Free, 1);
  EXPECT_EQ(_hmapfree(map), FALSE);
  ExpectOneWarning(156);
}
