// The link collection over real parses: referenced tables with their
// accesses, executed procedures, a trigger's table and kinds, the limits
// and failures reported in boxes.
#include <codeaudit/links.h>
#include <win/kernel.h>
#include <win/testing/scripted_message_boxes.h>

#include <cstdio>
#include <string>
#include <vector>

#include "audit_fixture.h"
#include "links_fixture.h"

namespace {

using audit_test::AuditRun;
using audit_test::kMicrosoft60;
using audit_test::kMicrosoft65;
using audit_test::kSql49;
using audit_test::kSybase10;
using audit_test::kSybase11;
using links_test::ProcedureLinks;
using links_test::TableLinks;
using Rows = std::vector<std::string>;

// These tests parse small T-SQL scripts, let UpdateLinks walk the tree, and read back what it
// gathered through GetLinks and GetTriggerInformation. The collected tables, the trigger data and
// the error flag are kept by the library between calls, not by the parse, so a test ends its
// collection with ReleaseTableAndProc. UpdateLinks returns 1 even where an entry was lost; that
// loss shows only in the error flag returned by GetLinks and in the scripted message boxes. A box
// script must therefore stand before the collection that is expected to raise one.
struct LinkCase {
  const char* name;
  int32_t dialect;
  const char* text;
  Rows tables;
  Rows procedures;
  // The defaults describe a script without a trigger: an empty name and no kinds.
  const char* triggerTable = "";
  int32_t triggerFlags = 0;
  // 1 lets names that differ only in case share an entry, 0 keeps them apart. Inserting into T and
  // selecting from t gives "T:3" with 1, spelled as first seen, but "T:1" and "t:2" with 0.
  int32_t caseFlag = 1;
};

class LinkCases : public ::testing::TestWithParam<LinkCase> {};

TEST_P(LinkCases, CollectsTablesProceduresAndTrigger) {
  const LinkCase& c = GetParam();
  AuditRun run(c.dialect, c.text);
  ASSERT_TRUE(run.parsed());
  EXPECT_EQ(UpdateLinks(nullptr, c.caseFlag, run.root(), 0), 1);
  EXPECT_EQ(TableLinks(), c.tables);
  EXPECT_EQ(ProcedureLinks(), c.procedures);
  // Both outputs start with values no case expects, so a script without a trigger passes only if
  // the call really writes the empty name and 0. The array holds the 30 characters a trigger table
  // can have plus the terminator.
  char table[31] = "junk";
  int32_t flags = -1;
  GetTriggerInformation(table, &flags);
  EXPECT_STREQ(table, c.triggerTable);
  EXPECT_EQ(flags, c.triggerFlags);
  // With four null pointers GetLinks hands out nothing and just returns the error flag.
  EXPECT_EQ(GetLinks(nullptr, nullptr, nullptr, nullptr), 0);
  ReleaseTableAndProc();
}

// The number after a table name is a set of bits: 1 insert, 2 select, 4 update, 8 delete. A table
// used in all four ways gives 1+2+4+8 = 15, and an update target repeated in FROM gives 4+2 = 6. A
// trigger's own table is reported apart from the links, and the target of SELECT INTO gets no bit,
// so #w shows only the 8 of its DELETE. In the cut name, "owner_of_the_table." takes 19 characters
// and "table_name_" the other 11 of the 30.
INSTANTIATE_TEST_SUITE_P(
    Links, LinkCases,
    ::testing::Values(
        LinkCase{"Read", kSybase10, "select a from t", {"t:2"}, {}},
        LinkCase{"EveryAccessOredIntoOneEntry",
                 kSybase11,
                 "insert t values (1) select a from t update t set a = 2 delete t",
                 {"t:15"},
                 {}},
        LinkCase{"QualifiedNamesAsWritten",
                 kSql49,
                 "insert into db..t select a from o.s, db.o.u where a = 1 delete from o.s",
                 {"db..t:1", "o.s:10", "db.o.u:2"},
                 {}},
        LinkCase{"NamesCompareWithoutCase", kSybase10, "insert T values (1) select a from t", {"T:3"}, {}},
        LinkCase{"NamesCompareWithCase",
                 kSybase10,
                 "insert T values (1) select a from t",
                 {"T:1", "t:2"},
                 {},
                 "",
                 0,
                 0},
        LinkCase{"JoinedAndHintedTables",
                 kMicrosoft65,
                 "update s set a = 1 from s (updlock) join (t inner join u on t.a = u.a) on s.a = t.a "
                 "cross join v",
                 {"s:6", "t:2", "u:2", "v:2"},
                 {}},
        LinkCase{"SubqueryTables",
                 kMicrosoft65,
                 "update t set a = 1 where b in (select b from s) and exists (select 1 from r)",
                 {"t:4", "s:2", "r:2"},
                 {}},
        LinkCase{"MicrosoftDefaultValues", kMicrosoft60, "insert t default values", {"t:1"}, {}},
        LinkCase{"ProceduresOnceEach",
                 kSybase10,
                 "exec p 1 exec db.o.q exec p;2 exec @r = q2 @a = 1 exec db.o.q",
                 {},
                 {"p", "db.o.q", "q2"}},
        LinkCase{"TriggerTableAndKinds",
                 kSybase10,
                 "create trigger tr on o.t for insert, delete as insert log select a from deleted",
                 {"log:1", "deleted:2"},
                 {},
                 "o.t",
                 CODEAUDIT_TRIGGER_INSERT | CODEAUDIT_TRIGGER_DELETE},
        LinkCase{"TriggerForUpdate",
                 kMicrosoft65,
                 "create trigger tr on t for update as if update(a) exec audit_it",
                 {},
                 {"audit_it"},
                 "t",
                 CODEAUDIT_TRIGGER_UPDATE},
        LinkCase{"TriggerTableCutTo30",
                 kSybase11,
                 "create trigger tr on owner_of_the_table.table_name_long for insert as return",
                 {},
                 {},
                 "owner_of_the_table.table_name_",
                 CODEAUDIT_TRIGGER_INSERT},
        LinkCase{"ProcedureBody",
                 kSybase10,
                 "create procedure p @a int as\n"
                 "  select x into #w from big where k = @a\n"
                 "  exec sybsystemprocs..sp_help big\n"
                 "  delete #w\n",
                 {"big:2", "#w:8"},
                 {"sybsystemprocs..sp_help"}}),
    [](const auto& info) { return std::string(info.param.name); });

// An EXECUTE of a procedure held in a variable names no procedure: the
// collection keeps going with the error flag set.
TEST(Links, ExecutionOfAVariableSetsTheErrorFlag) {
  // The SELECT after the EXECUTE shows that the walk went on: its table must still be listed.
  AuditRun run(kSybase10, "exec @proc select a from t");
  EXPECT_EQ(UpdateLinks(nullptr, 1, run.root(), 0), 1);
  EXPECT_EQ(GetLinks(nullptr, nullptr, nullptr, nullptr), 1);
  EXPECT_EQ(TableLinks(), Rows{"t:2"});
  EXPECT_EQ(ProcedureLinks(), Rows{});
  ReleaseTableAndProc();
}

// The 401st distinct table or procedure is refused with the maximum box.
TEST(Links, MaximumOf400TablesAndProcedures) {
  // Each statement is a format for the numbered names; the last field tells which of the two
  // counts should stop at 400.
  struct {
    const char* statement;
    const char* box;
    bool tables;
  } cases[] = {
      {"select a from t%d\n", "The maximum number of referenced tables has been reached", true},
      {"exec p%d\n", "The maximum number of referenced procedures has been reached", false},
  };
  for (const auto& c : cases) {
    std::string text;
    char line[64];
    for (int i = 1; i <= 401; ++i) {
      std::snprintf(line, sizeof line, c.statement, i);
      text += line;
    }
    // This repeats the name numbered 400, which is already listed, after the refusal of 401. A
    // full table must still accept a known name, so the box count below stays at 1. The text
    // before the percent sign supplies the statement, as in "select a from t" followed by "400".
    text += std::string(c.statement).substr(0, std::string(c.statement).find('%')) + "400\n";
    AuditRun run(kSybase10, text);
    win::testing::ScriptedMessageBoxes boxes;
    boxes.AcceptAll();
    EXPECT_EQ(UpdateLinks(nullptr, 1, run.root(), 0), 1);
    ASSERT_EQ(boxes.count(), 1u) << c.box;
    EXPECT_EQ(boxes.boxes()[0].text, c.box);
    EXPECT_EQ(boxes.boxes()[0].caption, "Querion");
    EXPECT_EQ(boxes.boxes()[0].flags, MB_OK | MB_ICONERROR);
    int32_t tables = 0, procedures = 0;
    EXPECT_EQ(GetLinks(&tables, &procedures, nullptr, nullptr), 1);
    EXPECT_EQ(c.tables ? tables : procedures, 400);
    Rows rows = c.tables ? TableLinks() : ProcedureLinks();
    // The repeated SELECT sets bit 2 again, so the entry stays "t400:2", and number 401 has left
    // no entry behind it.
    EXPECT_EQ(rows.back(), c.tables ? "t400:2" : "p400");
    ReleaseTableAndProc();
  }
}

// A name fills its 128-byte field with its terminator: 127 characters are
// the most an entry takes.
TEST(Links, NamesLongerThan127CharactersAreRefused) {
  std::string longest(127, 'n');
  std::string tooLong(128, 'n');
  struct {
    std::string text;
    const char* box;  // null: accepted
  } cases[] = {
      {"select a from " + longest, nullptr},
      {"select a from " + tooLong, "Too long table name."},
      {"exec " + longest, nullptr},
      {"exec " + tooLong, "Too long procedure name"},
  };
  for (const auto& c : cases) {
    AuditRun run(kSybase10, c.text);
    win::testing::ScriptedMessageBoxes boxes;
    boxes.AcceptAll();
    EXPECT_EQ(UpdateLinks(nullptr, 1, run.root(), 0), 1);
    int32_t tables = 0, procedures = 0;
    int32_t error = GetLinks(&tables, &procedures, nullptr, nullptr);
    if (c.box == nullptr) {
      EXPECT_EQ(boxes.count(), 0u) << c.text;
      EXPECT_EQ(error, 0);
      EXPECT_EQ(tables + procedures, 1);
      Rows rows = tables == 1 ? TableLinks() : ProcedureLinks();
      // A table row carries ":2" after its name, so only the first 127 characters are compared; a
      // procedure row is the bare name.
      EXPECT_EQ(rows[0].substr(0, 127), longest);
    } else {
      ASSERT_EQ(boxes.count(), 1u) << c.text;
      EXPECT_EQ(boxes.boxes()[0].text, c.box);
      EXPECT_EQ(error, 1);
      EXPECT_EQ(tables + procedures, 0);
    }
    ReleaseTableAndProc();
  }
}

// A block that cannot be allocated or locked loses that entry only.
TEST(Links, MemoryFailuresLoseOneEntryAndSetTheErrorFlag) {
  // In each case the first name is lost and the second is kept, which shows that the collection
  // tries the memory call again for the next entry.
  struct {
    win::GlobalOp op;
    const char* text;
    const char* box;
    Rows tables;
    Rows procedures;
  } cases[] = {
      {win::GlobalOp::Alloc, "select a from t, u", "Low Memory", {"u:2"}, {}},
      {win::GlobalOp::Lock,
       "select a from t, u",
       "An error occurs in Querion(2). Please, contact support.",
       {"u:2"},
       {}},
      {win::GlobalOp::Lock,
       "exec p exec q",
       "An error occurs in Querion(3). Please, contact support.",
       {},
       {"q"}},
  };
  for (const auto& c : cases) {
    AuditRun run(kSybase10, c.text);
    win::testing::ScriptedMessageBoxes boxes;
    boxes.AcceptAll();
    // The failure is armed after the parse has been built, so that it strikes the collection under
    // test and not the parser.
    win::FailGlobalMemoryForTesting(c.op, 1);
    EXPECT_EQ(UpdateLinks(nullptr, 1, run.root(), 0), 1);
    ASSERT_EQ(boxes.count(), 1u) << c.box;
    EXPECT_EQ(boxes.boxes()[0].text, c.box);
    EXPECT_EQ(GetLinks(nullptr, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(TableLinks(), c.tables);
    EXPECT_EQ(ProcedureLinks(), c.procedures);
    ReleaseTableAndProc();
  }
}

// A new collection forgets the previous tables and clears the error flag
// and the trigger; releasing frees both blocks.
TEST(Links, EachCollectionStartsAfreshAndReleaseFreesTheTables) {
  // Blocks are counted against this starting value, since the total may include some that other
  // code still holds.
  size_t before = win::LiveGlobalBlocks();
  {
    AuditRun run(kSybase10, "create trigger tr on t for delete as exec @p select a from s");
    UpdateLinks(nullptr, 1, run.root(), 0);
    EXPECT_EQ(GetLinks(nullptr, nullptr, nullptr, nullptr), 1);
    // Only the block of the table list is added: the procedure is held in a variable, so no
    // procedure entry needs memory.
    EXPECT_EQ(win::LiveGlobalBlocks(), before + 1);
    ReleaseTableAndProc();
    EXPECT_EQ(win::LiveGlobalBlocks(), before);
  }
  AuditRun run(kSybase10, "exec p");
  UpdateLinks(nullptr, 1, run.root(), 0);
  EXPECT_EQ(GetLinks(nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(TableLinks(), Rows{});
  EXPECT_EQ(ProcedureLinks(), Rows{"p"});
  char table[31];
  int32_t flags = -1;
  GetTriggerInformation(table, &flags);
  EXPECT_STREQ(table, "");
  EXPECT_EQ(flags, 0);
  ReleaseTableAndProc();
  int32_t tables = -1, procedures = -1;
  // The handles start as non-null so that the checks below prove GetLinks writes null once the
  // tables are released.
  HGLOBAL tableBlock = HGLOBAL(1), procedureBlock = HGLOBAL(1);
  GetLinks(&tables, &procedures, &tableBlock, &procedureBlock);
  EXPECT_EQ(tables + procedures, 0);
  EXPECT_EQ(tableBlock, nullptr);
  EXPECT_EQ(procedureBlock, nullptr);
  EXPECT_EQ(win::LiveGlobalBlocks(), before);
}

// A search the host has installed is saved first and put back after each
// collection.
TEST(Links, AnInstalledSearchIsPutBack) {
  AuditRun run(kSybase10, "select a from t drop table u");
  int32_t tree = TreeWalkDLL_GetTsqlTreeId();
  HINSTANCE module = win::ModuleFromAddress(reinterpret_cast<const void*>(&UpdateLinks));
  // This plays the host, whose own search on label 2085 is active when the two collections start.
  ASSERT_EQ(TreeWalkDLL_InstallPatternSearch(tree, module, "Links_Callback", 1, 2085, 0, nullptr), 1);
  EXPECT_EQ(UpdateLinks(nullptr, 1, run.root(), 0), 1);
  EXPECT_EQ(LookIfAnyObjectIsUpdated(nullptr, 1, run.root(), nullptr, 0, "srv", 10), 1);
  TREEWALK_PatternParms state{};
  ASSERT_EQ(TreeWalkDLL_GetCurrentPattern(tree, &state), 1);
  // Both collections have run their own searches on the same tree by now, so finding 2085 here
  // proves that each put the host's search back.
  EXPECT_EQ(state.label, 2085u);
  // The host's search is ended here, so that it does not stay installed on the shared tree for
  // later tests.
  EXPECT_EQ(TreeWalkDLL_FinishPatternSearch(tree), 1);
  EXPECT_EQ(TableLinks(), Rows{"t:2"});
  // The dropped table appears as an action, while the link list above holds only the table that
  // was read.
  std::vector<links_test::ActionRow> dropped = {{"u", CODEAUDIT_OBJECT_TABLE, CODEAUDIT_MODE_DROPPED}};
  EXPECT_EQ(links_test::TakeActions(), dropped);
  ReleaseTableAndProc();
}

// The callback on a failed search and on an element it does not collect.
TEST(Links, CallbackReportsLibraryFailureAndUnknownLabels) {
  AuditRun run(kSybase10, "select a from t");
  // A normal collection first leaves the error flag clear, so that what the direct callback calls
  // below do to it can be seen.
  UpdateLinks(nullptr, 1, run.root(), 0);
  win::testing::ScriptedMessageBoxes boxes;
  boxes.AcceptAll();
  // Status -3 counts as a normal end: the callback returns 1, shows no box and leaves the flag at
  // 0. Status -4 is a failure and returns 0, while an element it does not collect gives -1; these
  // two account for the two boxes.
  EXPECT_EQ(Links_Callback(nullptr, -3), 1);
  EXPECT_EQ(boxes.count(), 0u);
  EXPECT_EQ(GetLinks(nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(Links_Callback(nullptr, -4), 0);
  EXPECT_EQ(Links_Callback(run.Find(30044), 0), -1);
  ASSERT_EQ(boxes.count(), 2u);
  EXPECT_EQ(boxes.boxes()[0].text, "Error occurs in K7_SQL (1). Please, contact support.");
  EXPECT_EQ(boxes.boxes()[1].text, "Error occurs in Querion(1). Please, contact support.");
  EXPECT_EQ(GetLinks(nullptr, nullptr, nullptr, nullptr), 1);
  ReleaseTableAndProc();
}

}  // namespace
