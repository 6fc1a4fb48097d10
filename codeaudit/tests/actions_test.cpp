// The action collection over real parses: objects created, dropped and
// changed, user datatypes changed through system procedures, the layout
// of the entries, appending, limits and failures.
#include <codeaudit/links.h>
#include <win/kernel.h>
#include <win/testing/scripted_message_boxes.h>

#include <cstring>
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
using links_test::ActionRow;
using links_test::TakeActions;
using Rows = std::vector<ActionRow>;

constexpr int32_t kProc = CODEAUDIT_OBJECT_PROCEDURE, kTrigger = CODEAUDIT_OBJECT_TRIGGER,
                  kTable = CODEAUDIT_OBJECT_TABLE, kType = CODEAUDIT_OBJECT_USER_TYPE,
                  kIndex = CODEAUDIT_OBJECT_INDEX, kView = CODEAUDIT_OBJECT_VIEW;
constexpr int32_t kCreated = CODEAUDIT_MODE_CREATED, kDropped = CODEAUDIT_MODE_DROPPED;

// Collects the actions of a text with a fresh table.
Rows Collect(int32_t dialect, const std::string& text, const char* server = "srv", int32_t version = 10,
             int32_t caseFlag = 1) {
  AuditRun run(dialect, text);
  EXPECT_TRUE(run.parsed());
  // Starting at -1 shows that the collection itself writes 0 and does not merely leave the
  // variable alone.
  int32_t updated = -1;
  // Append 0 starts a new table, so rows of an earlier test cannot mix in; the return value is 1
  // even when nothing is entered.
  EXPECT_EQ(LookIfAnyObjectIsUpdated(nullptr, caseFlag, run.root(), &updated, 0, server, version), 1);
  EXPECT_EQ(updated, 0);
  int32_t error = -1;
  // The error flag comes out with the rows; it must be 0, as no case run through here has a
  // refused name.
  Rows rows = TakeActions(&error);
  EXPECT_EQ(error, 0) << text;
  return rows;
}

// One text with the rows expected from it, in text order. The name becomes part of the test's
// name, so it must be unique in the suite and hold only characters GoogleTest accepts there.
struct ObjectCase {
  const char* name;
  int32_t dialect;
  const char* text;
  Rows actions;
};

class ObjectCases : public ::testing::TestWithParam<ObjectCase> {};

TEST_P(ObjectCases, EntersEachObjectOnce) {
  const ObjectCase& c = GetParam();
  EXPECT_EQ(Collect(c.dialect, c.text), c.actions);
}

// An index row keeps the index in the name and its table in the second name, whichever statement
// it comes from: both "create index wi on w" and "drop index w.wi" give wi with w. A created
// trigger's row keeps its table there and adds the events as combined flags. Tables whose names
// start with # are left out even behind a database, so "drop table #t, w, #v" yields w alone. Each
// part of a dropped index is cut to 30 characters, while a created index whose name is too long is
// refused, as TooLongAndWrongNamesAreRefused shows.
INSTANTIATE_TEST_SUITE_P(
    Objects, ObjectCases,
    ::testing::Values(
        ObjectCase{
            "CreateProcedure", kSybase10, "create proc o.p;2 @a int as return", {{"o.p", kProc, kCreated}}},
        ObjectCase{"DropProcedures",
                   kSql49,
                   "drop procedure p, o.q",
                   {{"p", kProc, kDropped}, {"o.q", kProc, kDropped}}},
        ObjectCase{"CreateTrigger",
                   kSybase11,
                   "create trigger tr on o.t for insert, update as return",
                   {{"tr", kTrigger, kCreated, "o.t", CODEAUDIT_TRIGGER_INSERT | CODEAUDIT_TRIGGER_UPDATE}}},
        ObjectCase{"DropTriggers",
                   kMicrosoft65,
                   "drop trigger tr, tr2",
                   {{"tr", kTrigger, kDropped}, {"tr2", kTrigger, kDropped}}},
        ObjectCase{"CreateTable49", kSql49, "create table t (a int)", {{"t", kTable, kCreated}}},
        ObjectCase{"CreateTable10",
                   kSybase10,
                   "create table db.o.t (a int, b char(3) null)",
                   {{"db.o.t", kTable, kCreated}}},
        ObjectCase{"CreateTableMicrosoft", kMicrosoft60, "create table t (a int)", {{"t", kTable, kCreated}}},
        ObjectCase{"TablesOfASchema",
                   kSybase11,
                   "create schema authorization o create table t (a int) create view v as select a from t",
                   {{"t", kTable, kCreated}, {"v", kView, kCreated}}},
        ObjectCase{"TemporaryTablesLeftOut",
                   kSybase10,
                   "create table #t (a int) create table tempdb..#u (a int) drop table #t, w, #v",
                   {{"w", kTable, kDropped}}},
        ObjectCase{"CreateView49", kSql49, "create view v as select 1", {{"v", kView, kCreated}}},
        ObjectCase{"CreateView10", kSybase10, "create view o.v (a) as select 1", {{"o.v", kView, kCreated}}},
        ObjectCase{
            "CreateViewMicrosoft", kMicrosoft60, "create view v as select 1", {{"v", kView, kCreated}}},
        ObjectCase{"CreateViewEncrypted",
                   kMicrosoft65,
                   "create view v with encryption as select 1",
                   {{"v", kView, kCreated}}},
        ObjectCase{
            "DropViews", kSybase10, "drop view v, o.w", {{"v", kView, kDropped}, {"o.w", kView, kDropped}}},
        ObjectCase{"CreateIndex",
                   kSybase10,
                   "create unique clustered index i on o.t (a, b)",
                   {{"i", kIndex, kCreated, "o.t"}}},
        ObjectCase{"DropIndexes",
                   kSybase11,
                   "drop index t.i, u.j",
                   {{"i", kIndex, kDropped, "t"}, {"j", kIndex, kDropped, "u"}}},
        ObjectCase{"DroppedIndexPartsCutTo30",
                   kMicrosoft65,
                   "drop index table_name_longer_than_thirty_chars.index_name_longer_than_thirty_chars",
                   {{"index_name_longer_than_thirty_", kIndex, kDropped, "table_name_longer_than_thirty_"}}},
        ObjectCase{"NestedSearchesLeaveTheOuterOneGoing",
                   kSybase10,
                   "create trigger tr on t for delete as\n"
                   "  exec sp_addtype zip, 'char(5)'\n"
                   "  drop table w\n",
                   {{"tr", kTrigger, kCreated, "t", CODEAUDIT_TRIGGER_DELETE},
                    {"zip", kType, 1},
                    {"w", kTable, kDropped}}},
        ObjectCase{"ProcedureBodyInTextOrder",
                   kSybase10,
                   "create procedure p as\n"
                   "  create table #w (a int)\n"
                   "  create table w (a int)\n"
                   "  create index wi on w (a)\n"
                   "  drop index w.wi\n"
                   "  drop table w\n"
                   "  select a from t\n",
                   {{"p", kProc, kCreated},
                    {"w", kTable, kCreated},
                    {"wi", kIndex, kCreated, "w"},
                    {"wi", kIndex, kDropped, "w"},
                    {"w", kTable, kDropped}}},
        ObjectCase{"NothingChanged", kSybase10, "select a from t exec p", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// One call text, its expected rows and the settings of the collection. The settings come last with
// defaults, so a case can leave them out; one that changes caseFlag must spell out version and
// server before it.
struct UserTypeCase {
  const char* name;
  const char* text;
  Rows actions;
  // Decides which database's system procedures count when the call names one: sybsystemprocs under
  // 10, master under 4. The opposite pairings enter nothing.
  int32_t version = 10;
  // A server named in the call must be this one: with srv, "exec
  // other.sybsystemprocs.dbo.sp_addtype zip, int" enters nothing.
  const char* server = "srv";
  // With 1, SP_ADDTYPE matches sp_addtype; with 0 it is some other procedure and enters nothing.
  int32_t caseFlag = 1;
};

class UserTypeCases : public ::testing::TestWithParam<UserTypeCase> {};

// A database named in the call becomes a prefix of the datatype, so zip added through
// srv.sybsystemprocs.dbo is expected as sybsystemprocs..zip, without server and owner. A rule
// bound to zip enters it with code 11, while one bound to the column t.c enters nothing.
TEST_P(UserTypeCases, EntersTheDatatypeNamed) {
  const UserTypeCase& c = GetParam();
  EXPECT_EQ(Collect(kSybase10, c.text, c.server, c.version, c.caseFlag), c.actions);
}

// A user-datatype entry carries the code of the system procedure: 1
// sp_addtype, 2 sp_droptype, 11 sp_bindrule, 16 sp_unbindrule.
INSTANTIATE_TEST_SUITE_P(
    UserTypes, UserTypeCases,
    ::testing::Values(
        UserTypeCase{"AddTypeByPosition", "exec sp_addtype zip, 'char(5)'", {{"zip", kType, 1}}},
        UserTypeCase{"QuotesDropped",
                     "exec sp_addtype 'zip', int exec sp_droptype \"zap\"",
                     {{"zip", kType, 1}, {"zap", kType, 2}}},
        UserTypeCase{
            "AddTypeByName", "exec sp_addtype @phystype = int, @typename = zip", {{"zip", kType, 1}}},
        UserTypeCase{
            "NamedArgumentsWithoutTheTypeName", "exec sp_addtype @phystype = int, @nulltype = 'null'", {}},
        UserTypeCase{"StatusVariable", "exec @r = sp_droptype zip", {{"zip", kType, 2}}},
        UserTypeCase{"GroupNumber", "exec sp_addtype;1 zip, int", {{"zip", kType, 1}}},
        UserTypeCase{"OtherGroupNumber", "exec sp_addtype;2 zip, int exec sp_droptype;2 zip", {}},
        UserTypeCase{"WithoutArguments", "exec sp_addtype", {}},
        UserTypeCase{"OtherSystemProcedure", "exec sp_help zip", {}},
        UserTypeCase{"SystemDatabaseOfSystem10",
                     "exec sybsystemprocs..sp_addtype zip, int",
                     {{"sybsystemprocs..zip", kType, 1}}},
        UserTypeCase{
            "SystemDatabaseOfSystem10UnderVersion4", "exec sybsystemprocs..sp_addtype zip, int", {}, 4},
        UserTypeCase{
            "MasterUnderVersion4", "exec master..sp_addtype zip, int", {{"master..zip", kType, 1}}, 4},
        UserTypeCase{"MasterUnderVersion10", "exec master..sp_addtype zip, int", {}},
        UserTypeCase{"OwnerDbo", "exec dbo.sp_droptype zip", {{"zip", kType, 2}}},
        UserTypeCase{"OtherOwner", "exec sybsystemprocs.guest.sp_droptype zip", {}},
        UserTypeCase{"ServerOfTheCollection",
                     "exec srv.sybsystemprocs.dbo.sp_addtype zip, int",
                     {{"sybsystemprocs..zip", kType, 1}}},
        UserTypeCase{"OtherServer", "exec other.sybsystemprocs.dbo.sp_addtype zip, int", {}},
        UserTypeCase{"NamesWithoutCase", "exec SP_ADDTYPE zip, int", {{"zip", kType, 1}}},
        UserTypeCase{"NamesWithCase", "exec SP_ADDTYPE zip, int", {}, 10, "srv", 0},
        UserTypeCase{"BindRuleToADatatype", "exec sp_bindrule r, zip", {{"zip", kType, 11}}},
        UserTypeCase{"BindRuleToAColumn", "exec sp_bindrule r, 't.c'", {}},
        UserTypeCase{"BindRuleWithoutObject", "exec sp_bindrule r", {}},
        UserTypeCase{
            "BindRuleByName", "exec sp_bindrule @objname = 'zip', @rulename = r", {{"zip", kType, 11}}},
        UserTypeCase{"BindRuleByNameToAColumn", "exec sp_bindrule @rulename = r, @objname = 't.c'", {}},
        UserTypeCase{"UnbindRule", "exec sp_unbindrule zip exec sp_unbindrule 't.c'", {{"zip", kType, 16}}},
        UserTypeCase{"UnbindRuleByName", "exec sp_unbindrule @objname = zip", {{"zip", kType, 16}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The entries are byte-exact: name, type, mode, second name and trigger
// flags at their offsets, every other byte zero.
TEST(Actions, EntriesAreByteExact) {
  // A created trigger fills the second name and the flags as well as name, type and mode, so one
  // entry covers all five fields.
  AuditRun run(kSybase10, "create trigger tr on o.t for update as return");
  LookIfAnyObjectIsUpdated(nullptr, 1, run.root(), nullptr, 0, "", 10);
  int32_t count = 0;
  HGLOBAL block = nullptr;
  GetObjectAndAction(&count, &block);
  ASSERT_EQ(count, 1);
  // The first block has room for 100 entries of 268 bytes, 26,800 in all, though one is in use.
  EXPECT_EQ(GlobalSize(block), 100u * 268u);
  // The low byte of GlobalFlags is the lock count, which must be 0 when the block is handed over.
  EXPECT_EQ(GlobalFlags(block) & 0xff, 0u) << "left locked";
  auto* bytes = static_cast<const unsigned char*>(GlobalLock(block));
  ASSERT_NE(bytes, nullptr);
  unsigned char expected[268] = {};
  std::memcpy(expected, "tr", 2);
  // Sets the low byte of each number only, which relies on little-endian storage and on values
  // below 256; the zeroed array supplies the bytes after it.
  expected[160] = kTrigger;
  expected[164] = kCreated;
  std::memcpy(expected + 180, "o.t", 3);
  expected[212] = CODEAUDIT_TRIGGER_UPDATE;
  EXPECT_EQ(std::memcmp(bytes, expected, sizeof expected), 0);
  std::vector<unsigned char> rest(bytes + 268, bytes + 2 * 268);
  EXPECT_EQ(rest, std::vector<unsigned char>(268, 0));
  // The test owns the block it was given: it unlocks and frees it, then ends with ReleaseAction.
  GlobalUnlock(block);
  GlobalFree(block);
  ReleaseAction();
}

// Append 0 starts a new table, append 1 adds to it; a table taken over and
// released is never written again.
TEST(Actions, AppendAddsToTheCurrentTable) {
  {
    AuditRun run(kSybase10, "create table t (a int)");
    EXPECT_EQ(LookIfAnyObjectIsUpdated(nullptr, 1, run.root(), nullptr, 0, "srv", 10), 1);
  }
  {
    // The server and version kept by the first collection still hold.
    AuditRun run(kSybase10, "exec srv.sybsystemprocs.dbo.sp_droptype zip");
    // Server "other" or version 4 would each make this call enter nothing, so the zip row proves
    // that the first call's srv and 10 still apply.
    EXPECT_EQ(LookIfAnyObjectIsUpdated(nullptr, 1, run.root(), nullptr, 1, "other", 4), 1);
  }
  EXPECT_EQ(TakeActions(), (Rows{{"t", kTable, kCreated}, {"sybsystemprocs..zip", kType, 2}}));
  {
    AuditRun run(kSybase10, "drop table u");
    // Append 1 with no current table must start a new one: t and zip have been taken and may not
    // come back.
    EXPECT_EQ(LookIfAnyObjectIsUpdated(nullptr, 1, run.root(), nullptr, 1, "srv", 10), 1);
  }
  EXPECT_EQ(TakeActions(), (Rows{{"u", kTable, kDropped}}));
  {
    AuditRun run(kSybase10, "drop view v");
    EXPECT_EQ(LookIfAnyObjectIsUpdated(nullptr, 1, run.root(), nullptr, 0, "srv", 10), 1);
  }
  EXPECT_EQ(TakeActions(), (Rows{{"v", kView, kDropped}}));
}

// A statement that updates an object's definition (label 30069, which the
// grammar keeps without producing it) sets the updated flag and enters
// nothing; the next collection clears the flag.
TEST(Actions, ObjectUpdateStatementSetsTheUpdatedFlag) {
  AuditRun run(kSybase10, "checkpoint drop table t");
  TSQL_ELT* statement = run.Find(30005);
  ASSERT_NE(statement, nullptr);
  // Each collection reads the labels from the tree anew, so changing the parsed element is enough;
  // the original label goes back before the second call.
  statement->value.label = 30069;
  int32_t updated = -1;
  EXPECT_EQ(LookIfAnyObjectIsUpdated(nullptr, 1, run.root(), &updated, 0, "srv", 10), 1);
  EXPECT_EQ(updated, 1);
  statement->value.label = 30005;
  // Append 0 starts over, so t is expected once although the same tree is walked twice.
  EXPECT_EQ(LookIfAnyObjectIsUpdated(nullptr, 1, run.root(), &updated, 0, "srv", 10), 1);
  EXPECT_EQ(updated, 0);
  EXPECT_EQ(TakeActions(), (Rows{{"t", kTable, kDropped}}));
}

// Names beyond their fields are refused with a box and the error flag;
// what else the tree holds is still collected.
TEST(Actions, TooLongAndWrongNamesAreRefused) {
  // The lengths sit at the limits: an index name may have 30 characters, its table 31 and an
  // object name 128. The last is 40 + 1 + 40 + 1 + 46 with the two dots, and one more c makes the
  // refused 129.
  std::string name30(30, 'i'), name31(31, 't'), name32(32, 't');
  std::string qualified128 = std::string(40, 'a') + "." + std::string(40, 'b') + "." + std::string(46, 'c');
  // A case with a box also lists what survives: after the refused 129-character table the drop of
  // t is still entered, and after k, which names no table, t.i still gives i on t.
  struct {
    std::string text;
    const char* box;  // null: accepted
    Rows actions;
  } cases[] = {
      {"create table " + qualified128 + " (a int)", nullptr, {{qualified128, kTable, kCreated}}},
      {"create table " + qualified128 + "c (a int) drop table t",
       "Too long object name",
       {{"t", kTable, kDropped}}},
      {"create index " + name30 + " on " + name31 + " (a)", nullptr, {{name30, kIndex, kCreated, name31}}},
      {"create index " + name30 + "i on t (a)", "Too long index/table name", {}},
      {"create index i on " + name32 + " (a)", "Too long index/table name", {}},
      {"drop index k, t.i", "Wrong Table.Index Name in drop index command", {{"i", kIndex, kDropped, "t"}}},
      {"drop index o.t.i", "Wrong Table.Index Name in drop index command", {}},
  };
  for (const auto& c : cases) {
    AuditRun run(kSybase10, c.text);
    win::testing::ScriptedMessageBoxes boxes;
    boxes.AcceptAll();
    // A refused name does not change the return value of 1; the box and the error flag tell of it.
    EXPECT_EQ(LookIfAnyObjectIsUpdated(nullptr, 1, run.root(), nullptr, 0, "srv", 10), 1);
    int32_t error = -1;
    EXPECT_EQ(TakeActions(&error), c.actions) << c.text;
    if (c.box == nullptr) {
      EXPECT_EQ(boxes.count(), 0u) << c.text;
      EXPECT_EQ(error, 0);
    } else {
      // Asserted rather than expected, because boxes()[0] is read next and must exist.
      ASSERT_EQ(boxes.count(), 1u) << c.text;
      EXPECT_EQ(boxes.boxes()[0].text, c.box);
      EXPECT_EQ(boxes.boxes()[0].caption, "Querion");
      EXPECT_EQ(error, 1);
    }
  }
}

// The 4,001st object is refused with the maximum box.
TEST(Actions, MaximumOf4000Objects) {
  std::string text = "drop table t1";
  for (int i = 2; i <= 4001; ++i) text += ", t" + std::to_string(i);
  AuditRun run(kSybase10, text);
  win::testing::ScriptedMessageBoxes boxes;
  boxes.AcceptAll();
  EXPECT_EQ(LookIfAnyObjectIsUpdated(nullptr, 1, run.root(), nullptr, 0, "srv", 10), 1);
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.boxes()[0].text, "The maximum number of referenced objects has been reached");
  int32_t error = -1;
  Rows rows = TakeActions(&error);
  EXPECT_EQ(error, 1);
  // The refusal must not cost an entry: of t1 to t4001 the last row kept is t4000.
  ASSERT_EQ(rows.size(), 4000u);
  EXPECT_EQ(rows.back(), (ActionRow{"t4000", kTable, kDropped}));
}

// A table that cannot be grown keeps what it holds.
TEST(Actions, GrowthFailureKeepsTheEntries) {
  // These 101 names are one more than the first block holds, so the last one forces a
  // reallocation.
  std::string text = "drop table t1";
  for (int i = 2; i <= 101; ++i) text += ", t" + std::to_string(i);
  AuditRun run(kSybase10, text);
  win::testing::ScriptedMessageBoxes boxes;
  boxes.AcceptAll();
  // Set after the parse, directly before the collection, so that the failure meets the table's
  // growth and not an earlier reallocation.
  win::FailGlobalMemoryForTesting(win::GlobalOp::ReAlloc, 1);
  EXPECT_EQ(LookIfAnyObjectIsUpdated(nullptr, 1, run.root(), nullptr, 0, "srv", 10), 1);
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.boxes()[0].text, "Low Memory");
  int32_t error = -1;
  Rows rows = TakeActions(&error);
  EXPECT_EQ(error, 1);
  // The first 100 rows survive because a failed GlobalReAlloc leaves the old block valid; t101
  // alone is lost.
  ASSERT_EQ(rows.size(), 100u);
  EXPECT_EQ(rows.back().name, "t100");
}

// The callback on a failed search and on an element it does not collect.
TEST(Actions, CallbackReportsLibraryFailureAndUnknownLabels) {
  AuditRun run(kSybase10, "select a from t");
  // Starts an empty table with its error flag clear, since the text changes no object; the flag
  // seen at the end then comes from the callback calls.
  LookIfAnyObjectIsUpdated(nullptr, 1, run.root(), nullptr, 0, "srv", 10);
  win::testing::ScriptedMessageBoxes boxes;
  boxes.AcceptAll();
  // Status -3 is the quiet one: the callback returns 1 and shows no box.
  EXPECT_EQ(Actions_Callback(nullptr, -3), 1);
  EXPECT_EQ(boxes.count(), 0u);
  // Status -4 counts as a library failure: 0 comes back and the first of the two boxes is shown.
  EXPECT_EQ(Actions_Callback(nullptr, -4), 0);
  // Status 0 with an element whose label the collection does not handle gives -1 and the second
  // box.
  EXPECT_EQ(Actions_Callback(run.Find(30044), 0), -1);
  ASSERT_EQ(boxes.count(), 2u);
  EXPECT_EQ(boxes.boxes()[0].text, "Error occurs in K7_SQL (1). Please, contact support.");
  EXPECT_EQ(boxes.boxes()[1].text, "Error occurs in Querion(1). Please, contact support.");
  int32_t error = -1;
  // No row was entered, yet the error flag is set by the failures.
  EXPECT_EQ(TakeActions(&error), Rows{});
  EXPECT_EQ(error, 1);
}

}  // namespace
