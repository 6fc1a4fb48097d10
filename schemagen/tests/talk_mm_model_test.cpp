/*
 * Checks the model queries of the TalkMM_Get_ family against a fake TDS server: column, attribute,
 * leg, sub-type and dependency lists. A typical test registers a reply, calls the query through
 * the fixture's connection, then compares the returned count, the text behind out and the error
 * numbers. Expected SQL is written by hand, either as a full batch or as fragments looked up in
 * the recorded request. The later tests run a shared table of calls through the no-row, failure
 * and release paths, and pin when the host's idle function runs.
 */
#include <gtest/gtest.h>
#include <schemagen/schemagen.h>

#include <functional>
#include <string>
#include <vector>

#include "talk_mm_fixture.h"

using schemagen::testing::DrainErrorNumbers;
using schemagen::testing::OutputRecorder;
using namespace schemagen::testing;

namespace schemagen {
namespace {

using ModelQueryTest = TalkMMTest;

// The blanks after DTP and after the join condition stay in the batch even when from and where are
// empty. The test below spells that unfiltered form out in full for object 43.
std::string ColumnsWithLibSql(const std::string& idLine, const std::string& from, const std::string& where) {
  return Batch(
      {"SELECT COL.IdCol, COL.ColNam, COL.ColLib, DTP.DtpNam, COL.ColNul, COL.ColLen, COL.ColScl, "
       "COL.ColPrc, COL.ColIdt, COL.ColKeyNum",
       "  FROM VUDI..Col COL, VUDI..Dtp DTP " + from,
       "  WHERE (COL.IdObj=" + idLine + ") AND (COL.IdDtp=DTP.IdDtp) " + where, "  ORDER BY COL.ColNum"});
}

// Same order as the SELECT list above. Rows are plain value lists, so a value means whatever its
// position says; a new column has to be added to the SELECT, to this list and to the rows
// together.
std::vector<tdsfake::Column> ColumnsWithLibColumns() {
  return {Int("IdCol"),   Text("ColNam"), Text("ColLib"), Text("DtpNam"), Byte("ColNul"),
          Byte("ColLen"), Byte("ColScl"), Byte("ColPrc"), Byte("ColIdt"), Byte("ColKeyNum")};
}

// Tables at level 1 add the KEYS filter, views at level 3 send the plain query, and both turn the
// same rows into the same records. These two functions take the level before the connection.
TEST_F(ModelQueryTest, ColumnsWithLabelsOfTablesAndViews) {
  const std::vector<tdsfake::Row> rows = {
      {"11", "CustId", "Customer\x01number", "int", "0", "4", "0", "0", "1", "1"},
      {"12", "Rate", "", "floatn", "1", "8", "0", "8", "0", "0"},
      {"13", "Note", "two\x02parts", "varchar", "1", "40", "0", "0", "0", "0"}};
  const std::string records =
      "&MI11/CustId:Customer number\x01int\x02!N 12/Rate: \x01"
      "floatn(8)\x02!N 13/Note:two parts\x01varchar(40)\x02";
  Answer(ColumnsWithLibSql("42", ", VUDI..Keys KEYS",
                           "AND (COL.IdCol=KEYS.IdKey) AND (KEYS.KeyDevDat!='01/01/1900')"),
         ColumnsWithLibColumns(), rows);
  EXPECT_EQ(TalkMM_Get_T_ColumnsInfoWithLib(1, connection, 42, &out), 3);
  EXPECT_EQ(TextOf(out), records);
  Answer(Batch({"SELECT COL.IdCol, COL.ColNam, COL.ColLib, DTP.DtpNam, COL.ColNul, COL.ColLen, COL.ColScl, "
                "COL.ColPrc, COL.ColIdt, COL.ColKeyNum",
                "  FROM VUDI..Col COL, VUDI..Dtp DTP ", "  WHERE (COL.IdObj=43) AND (COL.IdDtp=DTP.IdDtp) ",
                "  ORDER BY COL.ColNum"}),
         ColumnsWithLibColumns(), rows);
  EXPECT_EQ(TalkMM_Get_V_ColumnsInfoWithLib(3, connection, 43, &out), 3);
  EXPECT_EQ(TextOf(out), records);
  // Level 4 is refused with -1 and message 1. Draining empties the list of messages, so a later
  // check sees only newer ones.
  EXPECT_EQ(TalkMM_Get_V_ColumnsInfoWithLib(4, connection, 43, &out), -1);
  EXPECT_EQ(DrainErrorNumbers(), std::vector<int>{1});
}

// object is used twice: Ent gives the table EntInf and the column XI.IdEnt, Rel gives RelInf and
// XI.IdRel. key is an SQL expression, so the relationship query can select the constant 0 where
// the entity query reads XI.InfKey, and the column layout stays the same.
std::string AttributesSql(const std::string& key, const std::string& object, const std::string& id) {
  return Batch(
      {"SELECT INF.IdInf, INF.InfNam, INF.InfLib, INF.InfTyp, INF.InfNul, INF.InfLen, INF.InfScl, "
       "INF.InfPrc, " +
           key + ", INF.IdDom",
       "  FROM VUDI..Inf INF, VUDI.." + object + "Inf XI",
       "  WHERE (INF.IdInf=XI.IdInf) AND (XI.Id" + object + "=" + id + ")", "  ORDER BY XI.InfOrd"});
}

TEST_F(ModelQueryTest, AttributesOfEntitiesAndRelationships) {
  const std::vector<tdsfake::Column> columns = {
      Int("IdInf"),   Text("InfNam"), Text("InfLib"), Text("InfTyp"), Byte("InfNul"),
      Byte("InfLen"), Byte("InfScl"), Byte("InfPrc"), Byte("InfKey"), Int("IdDom")};
  Answer(AttributesSql("XI.InfKey", "Ent", "5"), columns,
         {{"21", "Code",
           "a\x01"
           "b\x02"
           "c",
           "char", "0", "3", "0", "0", "1", "900"},
          {"22", "Amount", "", "numeric", "1", "9", "2", "10", "0", "901"}});
  EXPECT_EQ(TalkMM_Get_EorR_AttrbsInfoWithLib('Y', connection, 5, &out), 2);
  // Attribute records carry two flags and no identity slot, and IdDom is selected but does not
  // appear in the text. Amount has length 9, scale 2 and precision 10, which gives numeric(10,2);
  // char takes its length, 3. In the first label \x01 becomes a blank while \x02 passes through.
  EXPECT_EQ(TextOf(out),
            "&M21/Code:a b\x02"
            "c\x01"
            "char(3)\x02!N22/Amount: \x01numeric(10,2)\x02");
  Answer(AttributesSql("0", "Rel", "6"), columns,
         {{"23", "Since", "Start", "datetimn", "1", "8", "0", "0", "0", "0"}});
  EXPECT_EQ(TalkMM_Get_EorR_AttrbsInfoWithLib('X', connection, 6, &out), 1);
  EXPECT_EQ(TextOf(out),
            "!N23/Since:Start\x01"
            "datetimn\x02")
      << "no folding in the model queries";
  // The kind is matched exactly, so a lower case y is refused, and so is a zero byte when a
  // connection is given. These four calls and the negative id make up the five messages below, and
  // none of them reaches the server.
  for (uint8_t kind : {'E', 'R', 'y', '\0'})
    EXPECT_EQ(TalkMM_Get_EorR_AttrbsInfoWithLib(kind, connection, 6, &out), -1);
  EXPECT_EQ(TalkMM_Get_EorR_AttrbsInfoWithLib('Y', connection, -1, &out), -1);
  EXPECT_EQ(DrainErrorNumbers(), (std::vector<int>{1, 1, 1, 1, 1}));
  EXPECT_EQ(Sent().size(), 2u);
  EXPECT_EQ(TalkMM_Get_EorR_AttrbsInfoWithLib(0, nullptr, 0, nullptr), 1);
  EXPECT_EQ(TalkMM_Get_EorR_AttrbsInfoWithLib('Y', nullptr, 0, nullptr), -1)
      << "the release call needs kind 0";
}

TEST_F(ModelQueryTest, LegsWithCardinalities) {
  struct Case {
    const char* name;
    std::function<int32_t(void*, char**)> call;
    // Only these pieces are compared, so other parts of the joins can change without a failure
    // here.
    std::vector<std::string> fragments;
  } cases[] = {
      {"entity legs",
       [](void* c, char** o) { return TalkMM_Get_E_Legs2RelsWithLabel(c, 3, 8, o); },
       {"SELECT REL.RelNam+'\t('+PRO.ProNam+')', LEG.LegNam, LEG.LegLib, LEG.LegCrdMin, LEG.LegCrdMax\r\n",
        "(ENT.IdEnt = 8)", "(REL.IdRel =  KM.IdKey)", "(KM.IdMod  = 3)",
        " ORDER BY REL.RelNam, PRO.ProNam\r\n"}},
      {"relationship legs",
       [](void* c, char** o) { return TalkMM_Get_R_Legs2EntsWithLabel(c, 3, 9, o); },
       {"SELECT ENT.EntNam+'\t('+PRO.ProNam+')', LEG.LegNam, LEG.LegLib, LEG.LegCrdMin, LEG.LegCrdMax\r\n",
        "(REL.IdRel = 9)", "(ENT.IdEnt =  KM.IdKey)", "(KM.IdMod  = 3)",
        " ORDER BY ENT.EntNam, PRO.ProNam\r\n"}},
  };
  tdsfake::ResultSet legs;
  legs.columns = {Text("Other"), Text("LegNam"), Text("LegLib"), Int("LegCrdMin"), Int("LegCrdMax")};
  // A cardinality of -1 is written as n, so -1 and 1 end the first record with n and 1. The tab
  // inside the joined name is ordinary text and stays.
  legs.rows = {{"Orders\t(Sales)", "places", "", "-1", "1"},
               {"Lines\t(Sales)", "holds",
                "a\x01"
                "b",
                "0", "-1"}};
  // The copy keeps the columns. -2 is not an accepted cardinality, and one such row fails the
  // whole call with message 31.
  tdsfake::ResultSet corrupt = legs;
  corrupt.rows = {{"Orders\t(Sales)", "places", "x", "-2", "1"}};
  for (const auto& c : cases) {
    // Without this, Sent().at(0) in the second round would still be the first case's request.
    server.ClearRequests();
    server.OnLanguagePattern(".*", tdsfake::Reply().Rows(legs), 1);
    EXPECT_EQ(c.call(connection, &out), 2) << c.name;
    EXPECT_EQ(TextOf(out),
              "Orders\t(Sales)\x01places\x01 \x01n\x01"
              "1\x02Lines\t(Sales)\x01holds\x01"
              "a b\x01"
              "0\x01n\x02")
        << c.name;
    for (const std::string& fragment : c.fragments)
      EXPECT_NE(Sent().at(0).find(fragment), std::string::npos) << fragment;
    server.OnLanguagePattern(".*", tdsfake::Reply().Rows(corrupt), 1);
    // -2 reports a failure after the request was sent, against -1 for refused arguments. out goes
    // back to null, so no partial text is handed over.
    EXPECT_EQ(c.call(connection, &out), -2) << c.name;
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(DrainErrorNumbers(), std::vector<int>{31}) << c.name;
  }
}

TEST_F(ModelQueryTest, SubTypesAndSuperTypesWithSetCodes) {
  struct Case {
    const char* name;
    std::function<int32_t(void*, char**)> call;
    std::vector<std::string> fragments;
  } cases[] = {
      {"sub-types",
       [](void* c, char** o) { return TalkMM_Get_E_SubTypes(c, 4, 10, o); },
       {"SELECT ChildEnt.EntNam+'\t('+ChildPRO.ProNam+')', SUB.SubNam+'\t('+ParentPRO.ProNam+')', "
        "SUB.SubTyp\r\n",
        "(ParentEnt.IdEnt      = 10)", "(KM.IdMod             = 4)",
        " ORDER BY SUB.SubNam, ChildPRO.ProNam, ChildEnt.EntNam\r\n"}},
      {"super-types",
       [](void* c, char** o) { return TalkMM_Get_E_SuperTypes(c, 4, 11, o); },
       {"SELECT ParentEnt.EntNam+'\t('+ParentPRO.ProNam+')', SUB.SubNam+'\t('+ParentPRO.ProNam+')', "
        "SUB.SubTyp\r\n",
        "(ChildEnt.IdEnt       = 11)", "(KM.IdMod             = 4)",
        " ORDER BY SUB.SubNam, ParentPRO.ProNam, ParentEnt.EntNam\r\n"}},
  };
  tdsfake::ResultSet sets;
  sets.columns = {Text("Entity"), Text("SubNam"), Byte("SubTyp")};
  // SubTyp acts as two bits: 1 writes X, 2 writes +, 3 writes X+, and 0 writes E. The \x01 after
  // each entity name checks that separators are blanked in names too.
  for (int kind = 0; kind < 4; ++kind)
    sets.rows.push_back({"E" + std::to_string(kind) + "\x01", "S\t(P)", std::to_string(kind)});
  tdsfake::ResultSet corrupt = sets;
  // 4 is the first value past the two bits. It fails the call with message 32 instead of being
  // masked to 0.
  corrupt.rows = {{"E", "S", "4"}};
  for (const auto& c : cases) {
    server.ClearRequests();
    server.OnLanguagePattern(".*", tdsfake::Reply().Rows(sets), 1);
    EXPECT_EQ(c.call(connection, &out), 4) << c.name;
    EXPECT_EQ(TextOf(out),
              "E0 \x01S\t(P)\x01"
              "E\x02"
              "E1 \x01S\t(P)\x01X\x02"
              "E2 \x01S\t(P)\x01+\x02"
              "E3 \x01S\t(P)\x01X+\x02")
        << c.name;
    for (const std::string& fragment : c.fragments)
      EXPECT_NE(Sent().at(0).find(fragment), std::string::npos) << fragment;
    server.OnLanguagePattern(".*", tdsfake::Reply().Rows(corrupt), 1);
    EXPECT_EQ(c.call(connection, &out), -2) << c.name;
    EXPECT_EQ(DrainErrorNumbers(), std::vector<int>{32}) << c.name;
  }
}

TEST_F(ModelQueryTest, DependenciesWithKindCodes) {
  tdsfake::ResultSet members;
  // ProNam does not appear in the text. It is selected because in T-SQL the ORDER BY of a UNION
  // has to use items of the select list.
  members.columns = {Text("Member"), Text("Entity"), Text("DepNam"), Byte("DepTyp"), Text("ProNam")};
  // Kinds 1, 2, 4 and 8 are written X, S, T and I; 5 is 4 plus 1 and gives XT, and 0 gives E. The
  // loop pairs both arrays by index, so they must keep the same length.
  const char* kinds[] = {"0", "1", "2", "4", "5", "8"};
  const char* letters[] = {"E", "R", "r", "E", "R", "r"};
  for (int i = 0; i < 6; ++i) members.rows.push_back({letters[i], "M\t(P)", "D\x01x", kinds[i], "P"});
  server.OnLanguagePattern(".*", tdsfake::Reply().Rows(members), 1);
  EXPECT_EQ(TalkMM_Get_EorR_Dependencies(connection, 2, 12, &out), 6);
  EXPECT_EQ(TextOf(out),
            "E:M\t(P)\x01"
            "D x\x01"
            "E\x02R:M\t(P)\x01"
            "D x\x01X\x02r:M\t(P)\x01"
            "D x\x01S\x02"
            "E:M\t(P)\x01"
            "D x\x01T\x02R:M\t(P)\x01"
            "D x\x01XT\x02r:M\t(P)\x01"
            "D x\x01I\x02");
  // Three SELECTs joined by UNION ALL tag their rows with a constant E, R or r, the letter that
  // opens each record. Model 2 and object 12 are looked for in their own conditions, which would
  // show swapped arguments.
  const std::string sql = Sent().at(0);
  for (const char* fragment :
       {"( SELECT 'E', ENT.EntNam+'\t('+PRO.ProNam+')', DEP.DepNam, DEP.DepTyp, PRO.ProNam\r\n",
        "( SELECT 'R', REL.RelNam+'\t('+PRO.ProNam+')', DEP.DepNam, DEP.DepTyp, PRO.ProNam\r\n",
        "( SELECT 'r', REL.RelNam+'\t('+PRO.ProNam+')', DEP.DepNam, DEP.DepTyp, PRO.ProNam\r\n",
        "(DepRel2.IdRel  = 12)", "(KM.IdMod       = 2)", "(DEP.IdMainRel  = REL.IdRel)",
        "(DEP.IdMainRel != REL.IdRel)", "UNION ALL\r\n", "  ORDER BY 3, PRO.ProNam, 2\r\n"})
    EXPECT_NE(sql.find(fragment), std::string::npos) << fragment;
  // 3, 6 and 9 are sums of kinds that are valid alone, yet they are refused, so testing for known
  // bits would not be enough.
  for (const char* corrupt : {"3", "6", "9", "255"}) {
    tdsfake::ResultSet bad = members;
    bad.rows = {{"E", "M", "D", corrupt, "P"}};
    server.OnLanguagePattern(".*", tdsfake::Reply().Rows(bad), 1);
    EXPECT_EQ(TalkMM_Get_EorR_Dependencies(connection, 2, 12, &out), -2) << corrupt;
    EXPECT_EQ(DrainErrorNumbers(), std::vector<int>{27}) << corrupt;
  }
}

// Either negative id alone gives message 1. A null connection gives 11 even when both ids are
// negative, so it takes precedence over them.
TEST_F(ModelQueryTest, ModelIdIsRefusedBeforeTheObjectId) {
  EXPECT_EQ(TalkMM_Get_E_SubTypes(connection, -1, 5, &out), -1);
  EXPECT_EQ(TalkMM_Get_E_Legs2RelsWithLabel(connection, 5, -1, &out), -1);
  EXPECT_EQ(TalkMM_Get_EorR_Dependencies(nullptr, -1, -1, &out), -1);
  EXPECT_EQ(DrainErrorNumbers(), (std::vector<int>{1, 1, 11}));
  EXPECT_TRUE(Sent().empty());
  // The release form is a null connection, both ids 0 and a null out. The five functions share one
  // signature, which lets the braced list hold plain pointers to them.
  for (auto release : {&TalkMM_Get_E_Legs2RelsWithLabel, &TalkMM_Get_R_Legs2EntsWithLabel,
                       &TalkMM_Get_E_SubTypes, &TalkMM_Get_E_SuperTypes, &TalkMM_Get_EorR_Dependencies}) {
    EXPECT_EQ(release(nullptr, 0, 0, nullptr), 1);
    EXPECT_EQ(release(nullptr, 1, 0, nullptr), -1) << "a model id makes it an ordinary call";
  }
  // Discards the messages of the refused calls in the loop, whose numbers are not checked.
  DrainErrorNumbers();
}

// Each model query with a valid call and its release call.
struct ModelCase {
  const char* name;
  // A plain function pointer is enough because the lambdas below capture nothing; the connection
  // and out come in as arguments.
  int32_t (*call)(void* connection, char** out);
  int32_t (*release)();
};

// Zero ids are covered on purpose: model 0 with object 1, and model 1 with object 0, are ordinary
// queries when a connection is given. The releases of the two column queries pass levels 7 and 0,
// which shows that the level is ignored there.
const ModelCase kModelCases[] = {
    {"T_ColumnsInfoWithLib", [](void* c, char** o) { return TalkMM_Get_T_ColumnsInfoWithLib(2, c, 1, o); },
     [] { return TalkMM_Get_T_ColumnsInfoWithLib(7, nullptr, 0, nullptr); }},
    {"V_ColumnsInfoWithLib", [](void* c, char** o) { return TalkMM_Get_V_ColumnsInfoWithLib(1, c, 1, o); },
     [] { return TalkMM_Get_V_ColumnsInfoWithLib(0, nullptr, 0, nullptr); }},
    {"EorR_AttrbsInfoWithLib",
     [](void* c, char** o) { return TalkMM_Get_EorR_AttrbsInfoWithLib('X', c, 1, o); },
     [] { return TalkMM_Get_EorR_AttrbsInfoWithLib(0, nullptr, 0, nullptr); }},
    {"E_Legs2RelsWithLabel", [](void* c, char** o) { return TalkMM_Get_E_Legs2RelsWithLabel(c, 0, 1, o); },
     [] { return TalkMM_Get_E_Legs2RelsWithLabel(nullptr, 0, 0, nullptr); }},
    {"R_Legs2EntsWithLabel", [](void* c, char** o) { return TalkMM_Get_R_Legs2EntsWithLabel(c, 1, 0, o); },
     [] { return TalkMM_Get_R_Legs2EntsWithLabel(nullptr, 0, 0, nullptr); }},
    {"E_SubTypes", [](void* c, char** o) { return TalkMM_Get_E_SubTypes(c, 1, 1, o); },
     [] { return TalkMM_Get_E_SubTypes(nullptr, 0, 0, nullptr); }},
    {"E_SuperTypes", [](void* c, char** o) { return TalkMM_Get_E_SuperTypes(c, 1, 1, o); },
     [] { return TalkMM_Get_E_SuperTypes(nullptr, 0, 0, nullptr); }},
    {"EorR_Dependencies", [](void* c, char** o) { return TalkMM_Get_EorR_Dependencies(c, 1, 1, o); },
     [] { return TalkMM_Get_EorR_Dependencies(nullptr, 0, 0, nullptr); }},
};

TEST_F(ModelQueryTest, NoRowFailedRequestAndReleaseOfEveryMember) {
  for (const ModelCase& c : kModelCases) {
    server.OnLanguagePattern(".*", tdsfake::Reply().Rows({{Text("any")}, {}}), 1);
    out = nullptr;
    EXPECT_EQ(c.call(connection, &out), 0) << c.name;
    EXPECT_EQ(TextOf(out), "") << c.name;
    server.OnLanguagePattern(".*", tdsfake::Reply().Fail({208, 1, 16, "Invalid object name."}), 1);
    EXPECT_EQ(c.call(connection, &out), -2) << c.name;
    EXPECT_EQ(out, nullptr) << c.name;
    EXPECT_EQ(DrainErrorNumbers(), std::vector<int>{13}) << c.name;
    EXPECT_EQ(c.release(), 1) << c.name;
  }
  // Eight cases with two requests each make 16, so the release calls, which run right after a
  // failed query, send nothing.
  EXPECT_EQ(Sent().size(), 16u);
  EXPECT_TRUE(DrainErrorNumbers().empty());
}

// The callback takes no arguments, so its counter has to live at namespace scope.
int idleCalls = 0;
void CountIdle() { ++idleCalls; }

// Both replies are delayed by the same amount, so the difference in idle calls comes from the
// queries themselves. The model query has to run first, while the counter is still 0.
TEST_F(ModelQueryTest, RunsWithoutTheHostIdleFunctionWhereTableQueriesKeepItAlive) {
  ScriptParams params{};
  params.Database = "VUDI";
  params.StatusLevel = 3;
  params.IdleCallback = &CountIdle;
  params.TraceFlags = 0x8;
  ASSERT_EQ(CreateDB_OpenAccess(&params, &OutputRecorder::Callback), 1);
  tdsfake::ResultSet none{{Text("Entity"), Text("SubNam"), Byte("SubTyp")}, {}};
  server.OnLanguagePattern(".*ParentEnt.*", tdsfake::Reply().Delay(300).Rows(none), 1);
  EXPECT_EQ(TalkMM_Get_E_SuperTypes(connection, 1, 2, &out), 0);
  EXPECT_EQ(idleCalls, 0);
  // With flag 0x8 alone the one line is the result echo, and an empty list is echoed as well.
  EXPECT_EQ(OutputRecorder::Lines(), (std::vector<std::pair<std::string, int32_t>>{
                                         {"\r\nTalkMM_Get_E_SuperTypes(): Result is <<>>\r\n", 0}}));
  server.OnLanguagePattern(".*COL.ColKeyNum.*", tdsfake::Reply().Delay(300).Rows({{Text("ColNam")}, {}}), 1);
  EXPECT_EQ(TalkMM_Get_T_PKColumns(connection, 3, 2, &out), 0);
  EXPECT_GT(idleCalls, 0);
}

}  // namespace
}  // namespace schemagen
