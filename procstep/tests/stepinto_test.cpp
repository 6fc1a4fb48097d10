// The step-into decisions made at each step point, on real parses with the
// table's triggers served by tdsfake: the fired trigger of INSERT, UPDATE
// and DELETE with the server's firing rules, the called procedure of an
// EXECUTE, INSERT ... EXECUTE, and the queries that hand the answers out.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "catalogue_fixture.h"
#include "tree_fixture.h"

namespace procstep::testing {
namespace {

using Lines = std::vector<std::string>;

// Fixture for one round per case: queue the server's replies, Init a record, step it, then read
// the decision through the queries. The replies must be in place before the step, because the
// look-ups are made while the step point is prepared and the queries only hand out what the step
// left in the record.
class StepIntoTest : public TreeTest {
 protected:
  // The database "sales" is registered so that statements naming it can be resolved. "nosuchdb" is
  // deliberately not added here, and the cases about missing rights depend on that.
  void SetUp() override {
    TreeTest::SetUp();
    server_.AddDatabase("sales");
  }

  // Steps the record to its first statement: the call's result.
  static int32_t FirstStep(sQVDBG* record) {
    // The positions are thrown away, since these tests look at the decision and not at where the
    // step landed. Each call moves on by one step point from wherever the record stands, so a
    // second call reaches the second statement; setting CurrentInstrNo to 0 beforehand goes back
    // to the first one.
    int32_t signature = 0, number = 0, l1 = 0, c1 = 0, l2 = 0, c2 = 0;
    return QVdbg_GetNextStepPoints(record, &signature, &number, &l1, &c1, &l2, &c2);
  }
  // Answers the id of the table and its triggers, `times` times.
  void Triggers(const std::string& idQuery, const std::vector<tdsfake::Row>& rows, int times = -1) {
    // Both replies get the same limit, so an id is not served without its trigger rows. A limit of
    // 1 lets a loop queue fresh replies for each case; the default suits tests that step onto the
    // table several times after one call. The id 1234 is the value later expected in
    // ModifiedTableId.
    AnswerTableId(server_, idQuery, "1234", times);
    AnswerTriggers(server_, rows, times);
  }
  // The trigger decision: allowed, list, table, trigger, base, letters.
  static std::vector<std::string> TriggerAnswers(sQVDBG* record) {
    // Starts as null so that a call handing out no list shows up as "(null)" and can't be mistaken
    // for an empty list.
    char* list = nullptr;
    const int32_t allowed = QVdbg_IsStepIntoTRallowed(record, &list);
    // The letters have no query here and are read straight from the record's TriggerOps. The order
    // of these six strings is the order every expected answer in the trigger tests follows.
    return {std::to_string(allowed),         list ? list : "(null)",          QVdbg_GetModifiedTAname(record),
            QVdbg_GetFireableTRname(record), QVdbg_GetFireableTRbase(record), record->TriggerOps};
  }
  // The procedure decision: allowed, name, base.
  static std::vector<std::string> ProcedureAnswers(sQVDBG* record) {
    // The record must not be null: the two name queries return null for a null record, and a
    // std::string can't be built from that.
    return {std::to_string(QVdbg_IsStepIntoSPallowed(record)), QVdbg_GetCallableSPname(record),
            QVdbg_GetCallableSPbase(record)};
  }
};

std::string Procedure(const std::string& statement) { return "create procedure p as\n" + statement + "\n"; }

// One statement with the replies to serve and everything the step should leave behind.
struct TriggerCase {
  const char* name;
  std::string statement;
  const char* idQuery;  // null: no look-up is made; "": the table is unknown; "-": not asked
  // Each row ends in the operations the trigger monitors, added up: 1 for insert, 2 for update, 4
  // for delete. So "5" is expected back as the letters ID and "7" as IUD.
  std::vector<tdsfake::Row> triggers;
  std::vector<std::string> answers;
  // If the first entry is the word ERROR, it stands for one output line that is checked by its
  // prefix alone; the entries after it are compared in full.
  Lines lines;
};

TEST_F(StepIntoTest, TheFiredTriggerFollowsTheTableAndItsTriggers) {
  // Second half of every trigger refusal that prints a reason; the cases below put it after the
  // line that says what failed.
  const std::string cannot =
      "                  Cannot enable execution of 'step into' operation on its update "
      "trigger if there is one, sorry.\r\n";
  // The list names each trigger found, even those that don't fire, while the fired one must
  // monitor the statement's operation. For an update with rows 5 and 2, the first holds insert and
  // delete (1 + 4) and is passed over, and the second gives t_u. The trigger takes the owner
  // written before the table, so dbo.stock gives dbo.t_u and stock gives t_u. The base stays empty
  // unless the statement names a database, although the list then shows master.
  const std::vector<TriggerCase> cases = {
      {"a #table fires nothing", "update #t set a = 1", nullptr, {}, {"0", "", "", "", "", ""}, {}},
      {"a table of another server",
       "update srv.sales.dbo.stock set a = 1",
       nullptr,
       {},
       {"0", "", "", "", "", ""},
       {}},
      {"the server itself named",
       "update SRV1.sales.dbo.stock set a = 1",
       "select object_id('dbo.stock')",
       {{"Tab/Trg", "t_u", "2"}},
       {"1", "[sales..t_u/(U)]", "dbo.stock", "dbo.t_u", "sales", "U"},
       {}},
      {"no trigger",
       "update stock set a = 1",
       "select object_id('stock')",
       {},
       {"0", "", "", "", "", ""},
       {}},
      {"only an insert trigger",
       "update stock set a = 1",
       "select object_id('stock')",
       {{"Tab/Trg", "t_i", "1"}},
       {"0", "[master..t_i/(I)]", "", "", "", ""},
       {}},
      {"the second trigger monitors updates",
       "update dbo.stock set a = 1",
       "select object_id('dbo.stock')",
       {{"Tab/Trg", "t_id", "5"}, {"Tab/Trg", "t_u", "2"}},
       {"1", "[master..t_id/(ID)][master..t_u/(U)]", "dbo.stock", "dbo.t_u", "", "U"},
       {}},
      {"a database and owner",
       "update sales.dbo.stock set a = 1",
       "select object_id('dbo.stock')",
       {{"Tab/Trg", "t_iud", "7"}},
       {"1", "[sales..t_iud/(IUD)]", "dbo.stock", "dbo.t_iud", "sales", "IUD"},
       {}},
      {"a database without owner",
       "update sales..stock set a = 1",
       "select object_id('stock')",
       {{"Tab/Trg", "t_u", "2"}},
       {"1", "[sales..t_u/(U)]", "stock", "t_u", "sales", "U"},
       {}},
      {"a failed look-up",
       "update stock set a = 1",
       "select object_id('stock')",
       {{"TabTrg", "t_u", "2"}},
       {"0", "KO", "", "", "", ""},
       {"ERROR", "Debugger (error): Cannot retrieve list of triggers monitoring table 'stock'.\r\n", cannot}},
      {"a missing table",
       "update gone set a = 1",
       "",
       {},
       {"0", "KO", "", "", "", ""},
       {"Debugger (error): Cannot retrieve identifier of table 'gone' (table may have been dropped, or you "
        "don't own it).\r\n",
        cannot}},
      {"a database without rights",
       "update nosuchdb.dbo.stock set a = 1",
       "-",
       {},
       {"0", "KO", "", "", "", ""},
       {"Debugger (error): Current connection has not sufficient rights to go into database 'nosuchdb' "
        "containing table 'nosuchdb.dbo.stock'.\r\n",
        cannot}},
      {"DELETE FROM",
       "delete from stock where a = 1",
       "select object_id('stock')",
       {{"Tab/Trg", "t_u", "2"}, {"Tab/Trg", "t_d", "4"}},
       {"1", "[master..t_u/(U)][master..t_d/(D)]", "stock", "t_d", "", "D"},
       {}},
      {"DELETE",
       "delete stock",
       "select object_id('stock')",
       {{"Tab/Trg", "t_d", "4"}},
       {"1", "[master..t_d/(D)]", "stock", "t_d", "", "D"},
       {}},
      {"INSERT VALUES",
       "insert stock values (1)",
       "select object_id('stock')",
       {{"Tab/Trg", "t_i", "1"}},
       {"1", "[master..t_i/(I)]", "stock", "t_i", "", "I"},
       {}},
      {"INSERT INTO SELECT",
       "insert into dbo.stock select 1",
       "select object_id('dbo.stock')",
       {{"Tab/Trg", "t_i", "1"}},
       {"1", "[master..t_i/(I)]", "dbo.stock", "dbo.t_i", "", "I"},
       {}},
  };
  for (const TriggerCase& c : cases) {
    SCOPED_TRACE(c.name);
    // False both for a case that must make no look-up and for one marked "-", where a look-up is
    // attempted but no reply is queued for it.
    const bool answered = c.idQuery && strcmp(c.idQuery, "-") != 0;
    // A case with a query text gets an id and trigger rows. The other answered case gets one row
    // holding a null id, which is how the fake server says that the table doesn't exist. Both are
    // served once, so nothing is left for the next case.
    if (answered && *c.idQuery)
      Triggers(c.idQuery, c.triggers, 1);
    else if (answered)
      server_.OnLanguagePattern("^select object_id",
                                Reply().Rows({{{"", ColumnType::Int, 4}}, {{std::nullopt}}}), 1);
    // The object's own name carries the server SRV1. The case naming SRV1 before sales.dbo.stock
    // is therefore treated as local and looked up, while the one naming srv is remote and refused
    // without a query.
    sQVDBG* record = Init(Procedure(c.statement), 2, 'P', nullptr, "SRV1.db.dbo.proc");
    ASSERT_NE(record, nullptr);
    // Reading the sent texts also empties them. Without this the queries made by Init would still
    // be there and the check on sent texts below would mix them with those of the step.
    SentTexts(server_);
    OutputRecorder::Lines().clear();
    // The step succeeds even in the cases that end in "KO": a table that can't be looked up costs
    // the step-into offer, not the step itself.
    ASSERT_EQ(FirstStep(record), 1);
    EXPECT_EQ(TriggerAnswers(record), c.answers);
    // Updates, inserts and deletes offer a trigger at most, so the procedure decision has to stay
    // refused in every case.
    EXPECT_EQ(QVdbg_IsStepIntoSPallowed(record), 0);
    // Compares two truths: nothing may be sent exactly when the case has a null query. The "-"
    // case must still send something, as the attempt to enter the database reaches the server.
    EXPECT_EQ(SentTexts(server_).empty(), c.idQuery == nullptr);
    Lines lines = TakeLines();
    // The leading server error is checked by its "ERROR " prefix and then removed, so the test
    // doesn't depend on its full wording. The lines after it must match exactly.
    if (!c.lines.empty() && c.lines[0] == "ERROR") {
      ASSERT_FALSE(lines.empty());
      EXPECT_EQ(lines[0].rfind("ERROR ", 0), 0u) << lines[0];
      lines.erase(lines.begin());
      EXPECT_EQ(lines, Lines(c.lines.begin() + 1, c.lines.end()));
    } else {
      EXPECT_EQ(lines, c.lines);
    }
  }
}

TEST_F(StepIntoTest, TheFiringRulesAreTheServersOptions) {
  // The replies are queued although neither step should use them, so a look-up made by mistake
  // would be answered and would then show in the sent texts.
  Triggers("select object_id('stock')", {{"Tab/Trg", "t_iu", "3"}});
  sQVDBG* record = Init(Procedure("update stock set a = 1"));
  ASSERT_NE(record, nullptr);
  // Triggers off.
  record->TriggersSet = 0;
  SentTexts(server_);
  ASSERT_EQ(FirstStep(record), 1);
  char* list = nullptr;
  EXPECT_EQ(QVdbg_IsStepIntoTRallowed(record, &list), 0);
  // An empty list, not "KO": being switched off is a decision by rule, whereas "KO" marks a
  // look-up that failed.
  EXPECT_STREQ(list, "");
  // The option is examined before the server is asked, so a trigger that can't fire costs no
  // query.
  EXPECT_TRUE(SentTexts(server_).empty());
  EXPECT_EQ(TakeLines(), Lines{"Debugger (message) : SET option 'triggers' has been set to 'OFF': no trigger "
                               "will be fired by this 'update' operation on the impacted table.\r\n"});

  // Nested triggers not allowed inside a trigger, with triggers off too.
  sQVDBG* trigger =
      Init("create trigger t on stock for insert as\ninsert stock values (1)\n", 2, 'T', record, "db.dbo.t");
  ASSERT_NE(trigger, nullptr);
  // Both reasons hold at once, and both messages are expected, the one on 'triggers' first.
  // Stopping at the first reason would lose the second message.
  trigger->NestedTriggersAllowed = 0;
  trigger->TriggersSet = 0;
  ASSERT_EQ(FirstStep(trigger), 1);
  EXPECT_EQ(
      TakeLines(),
      (Lines{"Debugger (message) : SET option 'triggers' has been set to 'OFF': no trigger will be fired "
             "by this 'insert' operation on the impacted table.\r\n",
             "Debugger (message) : Configuration option 'allow nested triggers' is '0': no trigger will\r\n"
             "                     be fired by this 'insert' operation on the impacted table.\r\n"}));
  EXPECT_TRUE(SentTexts(server_).empty());
}

// The rule rests on the parent's state: its last step point updated the same table and recorded
// the letters of the trigger now running. The parent must therefore be stepped before the child's
// own step.
TEST_F(StepIntoTest, ATriggerDoesNotFireItselfWithoutSelfRecursion) {
  Triggers("select object_id('stock')", {{"Tab/Trg", "t_iu", "3"}});
  sQVDBG* parent = Init(Procedure("update stock set a = 1"));
  ASSERT_NE(parent, nullptr);
  ASSERT_EQ(FirstStep(parent), 1);
  // The id comes from the fixture's reply and the letters from the trigger's value 3, which is 1 +
  // 2, insert and update.
  ASSERT_EQ(parent->ModifiedTableId, 1234);
  ASSERT_STREQ(parent->TriggerOps, "IU");
  const std::string text = "create trigger t_iu on stock for insert, update as\nupdate stock set a = 2\n";
  sQVDBG* trigger = Init(text, 2, 'T', parent, "db.dbo.t_iu");
  ASSERT_NE(trigger, nullptr);
  TakeLines();
  ASSERT_EQ(FirstStep(trigger), 1);
  // The trigger still appears in the list, because the look-up worked; what is withheld is the
  // fired trigger with its table, base and letters.
  EXPECT_EQ(TriggerAnswers(trigger), (std::vector<std::string>{"0", "[master..t_iu/(IU)]", "", "", "", ""}));
  EXPECT_EQ(TakeLines(),
            (Lines{"Debugger (message) : SET option 'self_recursion' is 'OFF', and current trigger "
                   "also monitors 'update' operations\r\n",
                   "                     so it will not be fired again by this 'update' operation "
                   "on the impacted table.\r\n"}));
  // With self recursion on it fires again.
  trigger->SelfRecursion = 1;
  // Back to the start, so the next step lands on the same update and the decision is taken again
  // under the changed option.
  trigger->CurrentInstrNo = 0;
  ASSERT_EQ(FirstStep(trigger), 1);
  EXPECT_EQ(QVdbg_GetFireableTRname(trigger), std::string("t_iu"));
  EXPECT_TRUE(TakeLines().empty());
}

// Here the parent's letters are just U, so the message says "monitors"; with IU, where insert is
// covered as well, the wording is "also monitors".
TEST_F(StepIntoTest, TheMessageOnSelfRecursionNamesTheLettersOfTheParent) {
  Triggers("select object_id('stock')", {{"Tab/Trg", "t_u", "2"}});
  sQVDBG* parent = Init(Procedure("update stock set a = 1"));
  ASSERT_NE(parent, nullptr);
  ASSERT_EQ(FirstStep(parent), 1);
  sQVDBG* trigger = Init("create trigger t_u on stock for update as\nupdate stock set a = 2\n", 2, 'T',
                         parent, "db.dbo.t_u");
  ASSERT_NE(trigger, nullptr);
  TakeLines();
  ASSERT_EQ(FirstStep(trigger), 1);
  const Lines lines = TakeLines();
  // Two lines are still expected, but the first alone is compared, since it is the one whose
  // wording depends on the letters.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0],
            "Debugger (message) : SET option 'self_recursion' is 'OFF', and current trigger monitors "
            "'update' operations\r\n");
}

// Unlike a missing table, a trigger row that can't be taken in makes the step itself return 0.
// Each entry must record exactly one message.
TEST_F(StepIntoTest, BadTriggerEntriesFailTheStep) {
  sQVDBG* record = Init(Procedure("update stock set a = 1"));
  ASSERT_NE(record, nullptr);
  struct Entry {
    const char* name;
    std::string trigger;
    int message;
  };
  // The longest accepted name has 30 characters, so 31 is the first length to fail; the
  // 30-character name is tried after the loop.
  const std::vector<Entry> entries = {
      {"a name of 31 characters", std::string(31, 't'), kMsgOverflow},
      {"a name holding the separator", "t/u", kMsgFieldsNotRead},
  };
  for (const Entry& e : entries) {
    SCOPED_TRACE(e.name);
    Triggers("select object_id('stock')", {{"Tab/Trg", e.trigger, "2"}}, 1);
    // Puts the record back before its first statement, so each entry is tried on the same update
    // whatever the previous step left behind.
    record->CurrentInstrNo = 0;
    EXPECT_EQ(RecordedWithoutOutput(record, [&] { EXPECT_EQ(FirstStep(record), 0); }),
              std::vector<int>{e.message});
  }
  // A name of 30 characters is taken.
  Triggers("select object_id('stock')", {{"Tab/Trg", std::string(30, 't'), "2"}}, 1);
  record->CurrentInstrNo = 0;
  ASSERT_EQ(FirstStep(record), 1);
  EXPECT_EQ(QVdbg_GetFireableTRname(record), std::string(30, 't'));
}

TEST_F(StepIntoTest, WithoutAnOutputFunctionRefusalsAreRecorded) {
  // The two statements fail for different reasons: the first table gets a null id, the second sits
  // in a database the fixture never added. Each step still returns 1, with one message recorded in
  // place of the printed lines.
  sQVDBG* record = Init(Procedure("update gone set a = 1\nupdate nosuchdb.dbo.stock set a = 1"));
  ASSERT_NE(record, nullptr);
  server_.OnLanguagePattern("^select object_id",
                            Reply().Rows({{{"", ColumnType::Int, 4}}, {{std::nullopt}}}));
  EXPECT_EQ(RecordedWithoutOutput(record, [&] { EXPECT_EQ(FirstStep(record), 1); }),
            std::vector<int>{kMsgNoTableId});
  EXPECT_EQ(RecordedWithoutOutput(record, [&] { EXPECT_EQ(FirstStep(record), 1); }),
            std::vector<int>{kMsgNoDatabaseRights});
  char* list = nullptr;
  EXPECT_EQ(QVdbg_IsStepIntoTRallowed(record, &list), 0);
  // The failure mark is kept in the record, so the host can tell a failed look-up from a table
  // without triggers even when no text was printed.
  EXPECT_STREQ(list, "KO");
}

struct ProcedureCase {
  const char* name;
  std::string statement;
  // Dialect of the parse. The case names pair 2 with System 10, 3 with 6.0 and 5 with 6.5, which
  // matters for the xp_ prefix.
  int32_t version;
  std::vector<std::string> answers;
  Lines lines;
};

TEST_F(StepIntoTest, TheCalledProcedureIsReachableOrRefused) {
  // A name is split so that the database goes to the base and owner and procedure stay together:
  // sales.dbo.child gives "dbo.child" and "sales", and sales..child gives "child" and "sales". The
  // xp_ prefix is refused in dialects 3 and 5, in capitals too, but is an ordinary name in dialect
  // 2. Only the group number earns a printed warning.
  const std::vector<ProcedureCase> cases = {
      {"a plain name", "exec child", 2, {"1", "child", ""}, {}},
      {"an owner", "execute dbo.child 1, @a = 2", 2, {"1", "dbo.child", ""}, {}},
      {"a database and owner", "exec sales.dbo.child", 2, {"1", "dbo.child", "sales"}, {}},
      {"a database without owner", "exec sales..child", 2, {"1", "child", "sales"}, {}},
      {"this server", "exec SRV1.sales.dbo.child", 2, {"1", "dbo.child", "sales"}, {}},
      {"another server", "exec srv.sales.dbo.child", 2, {"0", "", ""}, {}},
      {"a return status", "declare @s int\nexec @s = child", 2, {"1", "child", ""}, {}},
      {"an extended procedure on 6.5", "exec XP_cmdshell 'dir'", 5, {"0", "", ""}, {}},
      {"an extended procedure on 6.0", "exec master..xp_cmdshell 'dir'", 3, {"0", "", ""}, {}},
      {"xp_ on System 10", "exec xp_cmdshell 'dir'", 2, {"1", "xp_cmdshell", ""}, {}},
      {"a character string", "exec ('select 1')", 5, {"0", "", ""}, {}},
      {"a group number",
       "exec child;2",
       2,
       {"0", "", ""},
       {"Debugger (warning): Procedure name 'child ; 2' contains a group number.\r\n                    "
        "Cannot "
        "enable execution of 'step into' operation on this procedure, sorry.\r\n"}},
  };
  for (const ProcedureCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = Procedure(c.statement);
    sQVDBG* record = Init(text, c.version, 'P', nullptr, "SRV1.db.dbo.proc");
    ASSERT_NE(record, nullptr);
    TakeLines();
    ASSERT_EQ(FirstStep(record), 1);
    // The case with a return status begins with a DECLARE, which is a step point of its own, so a
    // second step is needed to reach the EXECUTE.
    if (c.statement.rfind("declare", 0) == 0) {
      ASSERT_EQ(FirstStep(record), 1);
    }
    EXPECT_EQ(ProcedureAnswers(record), c.answers);
    char* list = nullptr;
    EXPECT_EQ(QVdbg_IsStepIntoTRallowed(record, &list), 0);
    EXPECT_EQ(TakeLines(), c.lines);
  }
}

TEST_F(StepIntoTest, AProcedureNamedInAVariableNeedsAUsableValue) {
  sQVDBG* record = Init(Procedure("exec @p"), 2, 'P', nullptr, "db.dbo.proc");
  ASSERT_NE(record, nullptr);
  const std::string cannotThe =
      "                    Cannot enable execution of the 'step into' operation on this procedure !\r\n";
  // No such symbol: refused without a remark.
  TakeLines();
  ASSERT_EQ(FirstStep(record), 1);
  EXPECT_EQ(ProcedureAnswers(record), (std::vector<std::string>{"0", "", ""}));
  EXPECT_TRUE(TakeLines().empty());

  // The symbol now exists but has no value yet, which is the state the first entry of the table
  // checks.
  Add(record, "@p", SYMB_LOCVAR);
  struct Value {
    const char* value;
    std::vector<std::string> answers;
    Lines lines;
  };
  // A null pointer means the variable has no value because its DECLARE was never run; the text
  // "null" is a real value that happens to be NULL, and the two get different warnings. Quotes of
  // either kind are removed before the name is split, so a quoted sales.dbo.child behaves like the
  // same name written in the statement.
  const std::vector<Value> values = {
      {nullptr,
       {"0", "", ""},
       {"Debugger (warning): Variable '@p' of object 'proc' is undeclared yet (its DECLARE was jumped).\r\n",
        cannotThe}},
      {"null",
       {"0", "", ""},
       {"Debugger (warning): Variable '@p' of object 'proc' has a 'NULL' value.\r\n", cannotThe}},
      {"'sales.dbo.child'", {"1", "dbo.child", "sales"}, {}},
      {"\"child\"", {"1", "child", ""}, {}},
      {"'srv.sales.dbo.child'", {"0", "", ""}, {}},
      {"''",
       {"0", "", ""},
       {"Debugger (warning): Procedure name '' contained in variable '@p' of object 'proc' is ill formed.\r\n"
        "                    Cannot enable execution of 'step into' operation on this procedure, "
        "sorry.\r\n"}},
      {"\"\"",
       {"0", "", ""},
       {"Debugger (warning): Procedure name '' contained in variable '@p' of object 'proc' is ill formed.\r\n"
        "                    Cannot enable execution of the 'step into' operation on this procedure, "
        "sorry.\r\n"}},
  };
  for (const Value& v : values) {
    SCOPED_TRACE(v.value ? v.value : "no value");
    // The setter is given a modifiable buffer, so the literal is copied first. The longest value
    // here, 'srv.sales.dbo.child' with its quotes, takes 21 characters.
    char value[64] = {};
    if (v.value) snprintf(value, sizeof value, "%s", v.value);
    ASSERT_EQ(QVdbg_SetSymbolValue(record, "@p", v.value ? value : nullptr), 1);
    // Each value is judged on the same EXECUTE, so the record is sent back to the start before the
    // step.
    record->CurrentInstrNo = 0;
    ASSERT_EQ(FirstStep(record), 1);
    EXPECT_EQ(ProcedureAnswers(record), v.answers);
    EXPECT_EQ(TakeLines(), v.lines);
  }
  // Without an output function an ill-formed name is recorded.
  char empty[] = "''";
  ASSERT_EQ(QVdbg_SetSymbolValue(record, "@p", empty), 1);
  record->CurrentInstrNo = 0;
  // The step still returns 1: an ill-formed name refuses the step-into but doesn't stop the
  // stepping.
  EXPECT_EQ(RecordedWithoutOutput(record, [&] { EXPECT_EQ(FirstStep(record), 1); }),
            std::vector<int>{kMsgBadObjectName});
}

TEST_F(StepIntoTest, InsertExecuteCallsNoTriggerUnlessItRunsAString) {
  Triggers("select object_id('stock')", {{"Tab/Trg", "t_i", "1"}});
  // Dialect 5 is used because the second statement runs a character string. The pair puts both
  // forms in one record, so the second step also proves that the flag raised by the first is
  // lowered again.
  sQVDBG* record = Init(Procedure("insert stock exec child\ninsert into stock execute ('select 1')"), 5);
  ASSERT_NE(record, nullptr);
  SentTexts(server_);
  ASSERT_EQ(FirstStep(record), 1);
  EXPECT_EQ(QVdbg_IsOnAnInsertExecute(record), 1);
  EXPECT_EQ(TriggerAnswers(record), (std::vector<std::string>{"0", "", "", "", "", ""}));
  // The procedure called by INSERT ... EXECUTE isn't offered either, and no look-up is sent for
  // the table.
  EXPECT_EQ(QVdbg_IsStepIntoSPallowed(record), 0);
  EXPECT_TRUE(SentTexts(server_).empty());
  ASSERT_EQ(FirstStep(record), 1);
  EXPECT_EQ(QVdbg_IsOnAnInsertExecute(record), 0);
  EXPECT_EQ(TriggerAnswers(record),
            (std::vector<std::string>{"1", "[master..t_i/(I)]", "stock", "t_i", "", "I"}));
}

TEST_F(StepIntoTest, TheAnswersAreResetAtEachStepPointAndTheQueriesCheckTheirArguments) {
  Triggers("select object_id('stock')", {{"Tab/Trg", "t_u", "2"}});
  sQVDBG* record = Init(Procedure("update stock set a = 1\nprint 'x'"));
  ASSERT_NE(record, nullptr);
  // Before any step point.
  EXPECT_EQ(ProcedureAnswers(record), (std::vector<std::string>{"0", "", ""}));
  ASSERT_EQ(FirstStep(record), 1);
  EXPECT_EQ(QVdbg_GetFireableTRname(record), std::string("t_u"));
  ASSERT_EQ(FirstStep(record), 1);
  EXPECT_EQ(TriggerAnswers(record), (std::vector<std::string>{"0", "", "", "", "", ""}));
  // The id is cleared as well, to -1, so a trigger started later can't mistake this step point for
  // one that changed the table.
  EXPECT_EQ(record->ModifiedTableId, -1);
  TakeLines();
  // A marker address that is compared but never followed. The call with a null record must leave
  // it as it was.
  char* list = reinterpret_cast<char*>(1);
  EXPECT_EQ(QVdbg_IsStepIntoTRallowed(record, nullptr), 0);
  EXPECT_EQ(QVdbg_IsStepIntoTRallowed(nullptr, &list), 0);
  EXPECT_EQ(list, reinterpret_cast<char*>(1));
  EXPECT_EQ(QVdbg_IsStepIntoAborted(nullptr), 0);
  EXPECT_EQ(QVdbg_IsOnAnInsertExecute(nullptr), 0);
  EXPECT_EQ(QVdbg_IsStepIntoSPallowed(nullptr), 0);
  EXPECT_EQ(QVdbg_GetCallableSPname(nullptr), nullptr);
  EXPECT_EQ(QVdbg_GetCallableSPbase(nullptr), nullptr);
  EXPECT_EQ(QVdbg_GetModifiedTAname(nullptr), nullptr);
  EXPECT_EQ(QVdbg_GetFireableTRname(nullptr), nullptr);
  EXPECT_EQ(QVdbg_GetFireableTRbase(nullptr), nullptr);
  // One message per refused call, in call order: 17 for the missing list pointer, then 33 for each
  // of the nine calls with a null record.
  EXPECT_TRUE(Messages({17, 33, 33, 33, 33, 33, 33, 33, 33, 33}));
  // Set by hand, since this test checks that the query reports the field and not how it comes to
  // be set.
  record->StepIntoAborted = 1;
  EXPECT_EQ(QVdbg_IsStepIntoAborted(record), 1);
}

}  // namespace
}  // namespace procstep::testing
