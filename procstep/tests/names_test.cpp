#include <string>

#include "symbols_fixture.h"

namespace procstep {
namespace {

using testing::SymbolsTest;

// One name with the four parts expected from it. A part's flag is 1 only when it has text, so the
// empty owner in "d..p" gives 0.
struct NameCase {
  std::string name;
  const char* server;
  const char* database;
  const char* owner;
  const char* object;
  int32_t hasServer, hasDatabase, hasOwner;
};

TEST(QualifiedNameTest, PartsAreTakenFromTheRight) {
  const std::string forty(40, 'o');
  const std::string thirty(30, 'o');
  const std::string longOwner = std::string(100, 'w') + ".";
  const std::string owner30(30, 'w');
  const std::string object23(23, 'o');
  // A fifth part on the left is dropped, and parts longer than 30 characters are cut. In the last
  // case "db." and the owner with its dot take 3 + 101 = 104 of the 127 characters, which leaves
  // 23 for the object.
  const NameCase cases[] = {
      {"p", "", "", "", "p", 0, 0, 0},
      {"dbo.p", "", "", "dbo", "p", 0, 0, 1},
      {"db.dbo.p", "", "db", "dbo", "p", 0, 1, 1},
      {"srv.db.dbo.p", "srv", "db", "dbo", "p", 1, 1, 1},
      {"x.srv.db.dbo.p", "srv", "db", "dbo", "p", 1, 1, 1},
      {"d..p", "", "d", "", "p", 0, 1, 0},
      {"dbo." + forty, "", "", "dbo", thirty.c_str(), 0, 0, 1},
      // Cut to 127 characters first: the object keeps 23 of its 40.
      {"db." + longOwner + forty, "", "db", owner30.c_str(), object23.c_str(), 0, 1, 1},
  };
  for (const NameCase& c : cases) {
    // Each buffer holds 30 characters and the terminator.
    char server[31], database[31], owner[31], object[31];
    // Starting at -1 shows whether a flag was really written, as 0 is a valid answer.
    int32_t hasServer = -1, hasDatabase = -1, hasOwner = -1;
    ASSERT_EQ(QVdbg_CrackQualifiedName(c.name.c_str(), server, database, owner, object, &hasServer,
                                       &hasDatabase, &hasOwner),
              1);
    EXPECT_STREQ(server, c.server) << c.name;
    EXPECT_STREQ(database, c.database) << c.name;
    EXPECT_STREQ(owner, c.owner) << c.name;
    EXPECT_STREQ(object, c.object) << c.name;
    EXPECT_EQ(hasServer, c.hasServer) << c.name;
    EXPECT_EQ(hasDatabase, c.hasDatabase) << c.name;
    EXPECT_EQ(hasOwner, c.hasOwner) << c.name;
  }
  char parts[4][31];
  EXPECT_EQ(QVdbg_CrackQualifiedName("", parts[0], parts[1], parts[2], parts[3], nullptr, nullptr, nullptr),
            0);
  EXPECT_EQ(
      QVdbg_CrackQualifiedName(nullptr, parts[0], parts[1], parts[2], parts[3], nullptr, nullptr, nullptr),
      0);
  // The three flag pointers may be null when only the texts are wanted.
  EXPECT_EQ(
      QVdbg_CrackQualifiedName("a.b", parts[0], parts[1], parts[2], parts[3], nullptr, nullptr, nullptr), 1);
  EXPECT_STREQ(parts[2], "a");
  EXPECT_EQ(FaultLogDLL_GetErrorsCount(nullptr, 15), 0);
}

TEST_F(SymbolsTest, TheSubstitutionLetterIsTheFirstUnusedCandidate) {
  sQVDBG* record = MakeRecord(Connect());
  Add(record, "@#a", SYMB_LOCVAR);
  Add(record, "@_b", PARAM_IN);
  Add(record, "@0c", SYMB_LOCVAR);
  Add(record, "#1t", SYMB_TMP_TABLE);  // neither a variable nor a parameter
  // Candidates are tried in the order # _ 0 1 and so on. The first three follow the @ of a
  // variable or parameter here, and the temporary table does not block the 1.
  EXPECT_EQ(QVdbg_ElectUnused1stLetter(record), '1');
  // The election is kept for the record and its object.
  Add(record, "@1d", SYMB_LOCVAR);
  EXPECT_EQ(QVdbg_ElectUnused1stLetter(record), '1');
  // With another ObjectId the kept letter no longer applies. The new election finds 1 taken by @1d
  // and gives 2.
  record->ObjectId += 1;
  EXPECT_EQ(QVdbg_ElectUnused1stLetter(record), '2');
  EXPECT_TRUE(Messages({}));
}

TEST_F(SymbolsTest, AnElectionWithoutEnumerationEntryGivesTheZeroCharacter) {
  sQVDBG* record = MakeRecord(Connect());
  Add(record, "@v", SYMB_LOCVAR);
  int32_t entries[10];
  // Ten enumerations are started and not stopped, which leaves no free entry for the one that the
  // election needs.
  for (int32_t& entry : entries) QVdbg_EnumObjectSymbols(&entry, record, GET_1ST, 0);
  EXPECT_EQ(QVdbg_ElectUnused1stLetter(record), '\0');
  EXPECT_TRUE(Messages({51, 52, 16}));
  // The changed ObjectId makes the last election of this test start afresh, whatever the failed
  // one left behind.
  record->ObjectId += 1;
  EXPECT_EQ(QVdbg_GetNameOfRealGlobVar(record, "@@error"), nullptr);
  EXPECT_TRUE(Messages({51, 52, 16}));
  // Stopping the enumerations gives their entries back, and the election works again.
  for (int32_t& entry : entries) QVdbg_EnumObjectSymbols(&entry, record, GET_STOP, 0);
  EXPECT_EQ(QVdbg_ElectUnused1stLetter(record), '#');
  EXPECT_TRUE(Messages({}));
}

TEST_F(SymbolsTest, EveryCandidateUsedLeavesNoLetter) {
  sQVDBG* record = MakeRecord(Connect());
  std::string candidates = "#_0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  for (int c = 128; c <= 253; ++c) candidates += static_cast<char>(c);
  for (char c : candidates) Add(record, (std::string("@") + c + "v").c_str(), SYMB_LOCVAR);
  // All candidates before 254 are used, so that character is elected. The cast is needed because
  // char may be signed, and then the value would compare as negative.
  EXPECT_EQ(static_cast<unsigned char>(QVdbg_ElectUnused1stLetter(record)), 254u);
  // The escape ends at the v, which is not a hexadecimal digit. With 254 used as well no candidate
  // remains, so the answer becomes '-' with message 60.
  Add(record, "@\xFEv", SYMB_LOCVAR);
  record->ObjectId += 1;
  EXPECT_EQ(QVdbg_ElectUnused1stLetter(record), '-');
  EXPECT_TRUE(Messages({60}));
  EXPECT_EQ(QVdbg_ElectUnused1stLetter(record), '-');  // kept, without a second message
  EXPECT_TRUE(Messages({}));
  EXPECT_EQ(QVdbg_ElectUnused1stLetter(nullptr), '-');
  EXPECT_TRUE(Messages({33}));
}

TEST_F(SymbolsTest, LogicalTablesAreNamedAfterTheFakeTrigger) {
  sQVDBG* parent = MakeRecord(Connect());
  sQVDBG* trigger = MakeRecord(parent->DbProc, parent, "tr");
  trigger->Kind = 'T';
  parent->FakeTriggerNo = 7;
  trigger->FakeTriggerNo = 3;
  EXPECT_STREQ(QVdbg_GetLogicalTableAlias(parent, "inserted", 0), "QVdbg_I#7");
  EXPECT_STREQ(QVdbg_GetLogicalTableAlias(trigger, "deleted", 1), "QVdbg_D#7");
  EXPECT_STREQ(QVdbg_GetLogicalTableAlias(trigger, "deleted", 0), "QVdbg_D#3");
  EXPECT_TRUE(Messages({}));
  // The table names are matched with their case, so the upper-case form is refused.
  EXPECT_STREQ(QVdbg_GetLogicalTableAlias(trigger, "INSERTED", 1), "???");
  EXPECT_TRUE(Messages({17}));
  EXPECT_STREQ(QVdbg_GetLogicalTableAlias(trigger, "", 1), "???");
  EXPECT_TRUE(Messages({17}));
  EXPECT_STREQ(QVdbg_GetLogicalTableAlias(nullptr, "inserted", 1), "???");
  EXPECT_TRUE(Messages({33}));
}

TEST_F(SymbolsTest, ATriggerWithoutParentHasNoNumberUnlessTesting) {
  sQVDBG* trigger = MakeRecord(Connect(), nullptr, "tr");
  trigger->Kind = 'T';
  EXPECT_STREQ(QVdbg_GetLogicalTableAlias(trigger, "inserted", 1), "???");
  EXPECT_TRUE(Messages({16}));
  // With the test switch on, the missing parent is no error and the number 0 is used instead.
  ASSERT_EQ(QVdbg_OpenLibrary(testing::OutputRecorder::Variable(), 0, 1), 1);
  TakeLines();  // the banner
  EXPECT_STREQ(QVdbg_GetLogicalTableAlias(trigger, "inserted", 1), "QVdbg_I#0");
  EXPECT_STREQ(QVdbg_GetLogicalTableAlias(trigger, "deleted", 0), "QVdbg_D#0");
  EXPECT_TRUE(Messages({}));
  QVdbg_CloseLibrary(testing::OutputRecorder::Variable());
}

}  // namespace
}  // namespace procstep
