/*
 * Checks how a symbol's datatype text is stored, how it is told to be a system or a user datatype,
 * and how a user one is resolved to its basic type by a server query whose answer is cached. A
 * test scripts the fake server's answer, declares symbols through the fixture, then looks at the
 * stored texts, the number of queries sent and the traced cache lines. The helpers for queries and
 * cache lines use up what they read, so each check covers only the work since the one before, and
 * moving a call changes what later checks see.
 */
#include <bigtext/bigtext.h>

#include <string>
#include <vector>

#include "symbols_fixture.h"

namespace procstep {
namespace {

using testing::SymbolsTest;

class DatatypesTest : public SymbolsTest {
 protected:
  void SetUp() override {
    SymbolsTest::SetUp();
    connection_ = Connect();
    record_ = MakeRecord(connection_);
  }

  // The server answers the user-datatype query for `name` with its system
  // datatype (none: no row).
  void AnswerDatatype(const std::string& name, const char* systemType) {
    // With a null systemType the reply keeps its two columns but has no row: the query itself
    // succeeds and finds nothing.
    std::vector<tdsfake::Row> rows;
    if (systemType) rows.push_back({name, systemType});
    // The pattern is a regular expression. Its parentheses are escaped but the name goes in as it
    // is, so names must hold no special characters.
    server_.OnLanguagePattern("name in \\('" + name + "'\\)",
                              tdsfake::Reply().Rows({{{"colname", tdsfake::ColumnType::VarChar, 30},
                                                      {"type", tdsfake::ColumnType::VarChar, 80}},
                                                     rows}));
  }
  // The number of user-datatype queries received since the last call.
  size_t Queries() {
    size_t count = 0;
    // Only texts naming the work table count; whatever else went over the connection is ignored.
    for (const std::string& text : server_.LanguageTexts())
      count += text.find("#qvdbg_work") != std::string::npos;
    // Drops every recorded request, not just the counted ones. Tests that later expect an empty
    // request list depend on this.
    server_.ClearRequests();
    return count;
  }
  // Declares the symbol with the datatype: the setter's result.
  int32_t Declare(sQVDBG* record, const char* name, const char* datatype) {
    // An existing symbol is kept, so declaring a name again tests the replacing of its datatype.
    if (!QVdbg_Symbol_2_Data(record, name)) Add(record, name, SYMB_LOCVAR);
    // The setter takes writable text and may rewrite it in place, so it gets a copy and not the
    // caller's literal.
    std::string text = datatype;
    return QVdbg_SetSymbolDatatype(record, name, text.data());
  }
  // The lines of the user-datatype cache written since the last call.
  std::vector<std::string> CacheLines() {
    std::vector<std::string> lines;
    // TakeLines hands over all lines, so those that match neither prefix are lost to later checks.
    for (const std::string& line : TakeLines())
      if (line.rfind("UDTs cache:", 0) == 0 || line.rfind("Read description", 0) == 0) lines.push_back(line);
    return lines;
  }

  DBPROCESS* connection_ = nullptr;
  sQVDBG* record_ = nullptr;
};

TEST_F(DatatypesTest, SystemDatatypesAreToldFromUserOnesByVersion) {
  // Expected 0 is a system datatype, 1 a user one, and -2 a version outside 1 to 5. The same name
  // can change sides: "integer" gives 1 in version 1 but 0 in version 2. Part of a name ("tinyin")
  // or two joined names ("int|char") do not match, while "anything (x)" gives 0 although its first
  // word is no known datatype.
  struct Case {
    int32_t version;
    const char* datatype;
    int32_t expected;
  } cases[] = {
      {2, "char(10)", 0},  {2, "numeric(10,2)", 0}, {2, "int identity", 0}, {1, "anything (x)", 0},
      {2, "INT", 0},       {2, "myint", 1},         {2, "integer", 0},      {3, "dec", 0},
      {5, "character", 0}, {1, "integer", 1},       {1, "dec", 1},          {1, "character", 1},
      {1, "nchar", 0},     {2, "NVARCHAR", 0},      {4, "nchar", 0},        {3, "nchar", 1},
      {5, "nvarchar", 1},  {5, "sysname", 0},       {4, "datetimn", 0},     {2, "int|char", 1},
      {2, "tinyin", 1},    {6, "int", -2},          {0, "int", -2},
  };
  for (const Case& c : cases) {
    record_->TSqlVersion = c.version;
    EXPECT_EQ(QVdbg_IsDatatypeAnUDT(record_, c.datatype), c.expected) << c.version << " " << c.datatype;
  }
  // The last case left version 0, with which the next calls would be refused.
  record_->TSqlVersion = 2;
  // Only the first 127 characters are compared.
  EXPECT_EQ(QVdbg_IsDatatypeAnUDT(record_, ("int" + std::string(127, 'x')).c_str()), 1);
  // One message for each refused version, 6 and 0; the other answers give none.
  EXPECT_TRUE(Messages({24, 24}));
  EXPECT_EQ(QVdbg_IsDatatypeAnUDT(record_, ""), -1);
  EXPECT_EQ(QVdbg_IsDatatypeAnUDT(record_, nullptr), -1);
  EXPECT_EQ(QVdbg_IsDatatypeAnUDT(nullptr, "int"), -1);
  EXPECT_TRUE(Messages({17, 17, 33}));
}

TEST_F(DatatypesTest, GettersGiveTheStoredTextsOrTheErrorText) {
  sSYMBdata* data = Add(record_, "@d", SYMB_LOCVAR);
  EXPECT_EQ(QVdbg_GetSymbolDatatype(record_, "@d"), nullptr);
  EXPECT_EQ(QVdbg_GetSymbolBasicType(record_, "@d"), nullptr);
  // Writes the fields directly, so the getters are checked without the setter and its resolving.
  ASSERT_TRUE(StoreSymbolText(data->Datatype, data->DatatypeSize, "myint", kDatatypeBlock));
  ASSERT_TRUE(StoreSymbolText(data->BasicType, data->BasicTypeSize, "int", kDatatypeBlock));
  EXPECT_EQ(data->DatatypeSize, 128u);
  EXPECT_STREQ(QVdbg_GetSymbolDatatype(record_, "@d"), "myint");
  EXPECT_STREQ(QVdbg_GetSymbolBasicType(record_, "@d"), "int");
  ASSERT_TRUE(
      StoreSymbolText(data->Datatype, data->DatatypeSize, std::string(200, 't').c_str(), kDatatypeBlock));
  // The 5-character text got a buffer of 128. This one needs 201 bytes with its terminator and
  // gets 265, 64 more than needed.
  EXPECT_EQ(data->DatatypeSize, 265u);
  // Compares pointers: the error text is told by its address, and differs from null, which means
  // that no datatype is stored.
  EXPECT_EQ(QVdbg_GetSymbolDatatype(record_, "@none"), QVdbg_HPSTR_ERROR());
  EXPECT_EQ(QVdbg_GetSymbolBasicType(record_, "@none"), QVdbg_HPSTR_ERROR());
  EXPECT_TRUE(Messages({}));
  EXPECT_EQ(QVdbg_GetSymbolDatatype(nullptr, "@d"), QVdbg_HPSTR_ERROR());
  EXPECT_EQ(QVdbg_GetSymbolBasicType(nullptr, "@d"), QVdbg_HPSTR_ERROR());
  EXPECT_TRUE(Messages({33, 33}));
}

TEST_F(DatatypesTest, ProposedValueIsCheckedAsAValueOfTheDialect) {
  // The 7s show which outputs a call has written.
  int32_t outputs[4] = {7, 7, 7, 7};
  char good[] = "'abc'";
  EXPECT_EQ(QVdbg_ChkSymbolProposedValue(record_, nullptr, good, &outputs[0], &outputs[1], &outputs[2],
                                         &outputs[3]),
            1);
  EXPECT_EQ(outputs[0], -1);
  char bad[] = "'abc";
  EXPECT_EQ(
      QVdbg_ChkSymbolProposedValue(record_, "@x", bad, &outputs[0], &outputs[1], &outputs[2], &outputs[3]),
      0);
  EXPECT_GE(outputs[0], 1);
  EXPECT_EQ(QVdbg_ChkSymbolProposedValue(record_, "@x", bad, nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_TRUE(Messages({}));
  // The failed checks above have overwritten this output. It is set again to show that a null
  // record leaves it alone.
  outputs[0] = 7;
  EXPECT_EQ(QVdbg_ChkSymbolProposedValue(nullptr, "@x", good, &outputs[0], nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(outputs[0], 7);
  EXPECT_TRUE(Messages({33}));
}

TEST_F(DatatypesTest, ASystemDatatypeIsItsOwnBasicTypeWithoutAQuery) {
  const char* cases[] = {"int", "char(10)", "numeric(10,2)", "int identity", "integer"};
  for (const char* datatype : cases) {
    EXPECT_EQ(Declare(record_, "@d", datatype), 1) << datatype;
    EXPECT_STREQ(QVdbg_GetSymbolDatatype(record_, "@d"), datatype);
    // The basic type is the whole text, with its length or identity, not just the bare name.
    EXPECT_STREQ(QVdbg_GetSymbolBasicType(record_, "@d"), datatype);
  }
  EXPECT_EQ(Queries(), 0u);
  // No datatype releases both texts.
  EXPECT_EQ(QVdbg_SetSymbolDatatype(record_, "@d", nullptr), 1);
  EXPECT_EQ(QVdbg_GetSymbolDatatype(record_, "@d"), nullptr);
  EXPECT_EQ(QVdbg_GetSymbolBasicType(record_, "@d"), nullptr);
  EXPECT_EQ(Declare(record_, "@none", "int"), 1);
  // Nothing has added this symbol, so the setter fails, but without a message: the only one below
  // comes from the null record.
  EXPECT_EQ(QVdbg_SetSymbolDatatype(record_, "@missing", nullptr), 0);
  char text[] = "int";
  EXPECT_EQ(QVdbg_SetSymbolDatatype(nullptr, "@d", text), 0);
  EXPECT_TRUE(Messages({33}));
}

TEST_F(DatatypesTest, AUserDatatypeIsResolvedOncePerServerAndDatabase) {
  AnswerDatatype("myint", "int");
  server_.AddDatabase("sales");
  snprintf(record_->ServerName, sizeof record_->ServerName, "SRV");
  snprintf(record_->DatabaseName, sizeof record_->DatabaseName, "sales");
  // With this flag the cache writes the lines that CacheLines picks out.
  Library().TraceFlag = 2;
  EXPECT_EQ(Declare(record_, "@a", "myint"), 1);
  EXPECT_STREQ(QVdbg_GetSymbolDatatype(record_, "@a"), "myint");
  EXPECT_STREQ(QVdbg_GetSymbolBasicType(record_, "@a"), "int");
  // This also clears the requests, so the empty list checked further down covers both later
  // declarations.
  EXPECT_EQ(Queries(), 1u);
  EXPECT_EQ(CacheLines(),
            (std::vector<std::string>{"UDTs cache: Stored description 'int' for UDT 'SRV.sales.myint'\r\n",
                                      "Read description 'int' for UDT 'myint'.\r\n"}));
  // A hit sends nothing, for this record or another of the server.
  EXPECT_EQ(Declare(record_, "@b", "myint"), 1);
  EXPECT_STREQ(QVdbg_GetSymbolBasicType(record_, "@b"), "int");
  EXPECT_EQ(CacheLines(),
            std::vector<std::string>{"UDTs cache: Got description 'int' for UDT 'SRV.sales.myint'\r\n"});
  // Another record with the same server and database names forms the same key, 'SRV.sales.myint',
  // and so finds the entry.
  sQVDBG* other = MakeRecord(connection_, nullptr, "other");
  snprintf(other->ServerName, sizeof other->ServerName, "SRV");
  snprintf(other->DatabaseName, sizeof other->DatabaseName, "sales");
  EXPECT_EQ(Declare(other, "@c", "myint"), 1);
  EXPECT_TRUE(server_.Requests().empty());
  // Another database asks again.
  snprintf(other->DatabaseName, sizeof other->DatabaseName, "master");
  EXPECT_EQ(Declare(other, "@c", "myint"), 1);
  EXPECT_EQ(Queries(), 1u);
  // The flag belongs to the library, not to a record, so it must be put back.
  Library().TraceFlag = 0;
  TakeLines();
}

TEST_F(DatatypesTest, TheCacheLivesFromOneResetToTheNext) {
  AnswerDatatype("myint", "int");
  snprintf(record_->ServerName, sizeof record_->ServerName, "SRV");
  EXPECT_EQ(Declare(record_, "@a", "myint"), 1);
  EXPECT_EQ(Declare(record_, "@a", "myint"), 1);
  EXPECT_EQ(Queries(), 1u);
  // The last closing resets it, and the next opening starts empty.
  records_.clear();
  ASSERT_EQ(QVdbg_CloseLibrary(testing::OutputRecorder::Variable()), 1);
  ASSERT_EQ(QVdbg_OpenLibrary(testing::OutputRecorder::Variable(), 0, 0), 1);
  record_ = MakeRecord(connection_);
  snprintf(record_->ServerName, sizeof record_->ServerName, "SRV");
  EXPECT_EQ(Declare(record_, "@a", "myint"), 1);
  // An entry that had outlived the closing would make this 0.
  EXPECT_EQ(Queries(), 1u);
  // A traced reset says so.
  Library().TraceFlag = 2;
  TakeLines();
  // Three nulls are the request to reset the cache, so here a null record succeeds instead of
  // being refused.
  EXPECT_EQ(QVdbg_SetSymbolBasicType(nullptr, nullptr, nullptr), 1);
  Library().TraceFlag = 0;
  EXPECT_EQ(CacheLines(), (std::vector<std::string>{"UDTs cache: Cleanup requested...\r\n",
                                                    "UDTs cache: Cleanup finished with TRUE status...\r\n"}));
  EXPECT_EQ(Declare(record_, "@a", "myint"), 1);
  EXPECT_EQ(Queries(), 1u);
}

TEST_F(DatatypesTest, WithoutAServerNameEntriesServeTheirRecordOnly) {
  AnswerDatatype("myint", "int");
  sQVDBG* other = MakeRecord(connection_, nullptr, "other");
  EXPECT_EQ(Declare(record_, "@a", "myint"), 1);
  EXPECT_EQ(Declare(record_, "@b", "myint"), 1);
  EXPECT_EQ(Queries(), 1u);
  EXPECT_EQ(Declare(other, "@a", "myint"), 1);
  // The other record asks for itself, although the first already has the answer.
  EXPECT_EQ(Queries(), 1u);
  // A key that would pass 127 characters is not cached.
  snprintf(record_->ServerName, sizeof record_->ServerName, "%s", std::string(30, 's').c_str());
  const std::string udt(95, 'u');  // "<30>.*." and 95 make 128
  AnswerDatatype(udt, "int");
  EXPECT_EQ(Declare(record_, "@c", udt.c_str()), 1);
  EXPECT_EQ(Declare(record_, "@c", udt.c_str()), 1);
  // Neither declaration finds an entry, so the same name is asked for twice.
  EXPECT_EQ(Queries(), 2u);
  EXPECT_STREQ(QVdbg_GetSymbolBasicType(record_, "@c"), "int");
}

TEST_F(DatatypesTest, ACacheThatCannotBeMadeIsReportedOnceAndWorkGoesOn) {
  AnswerDatatype("myint", "int");
  AnswerDatatype("mychar", "char(8)");
  const int32_t handler = Library().UdtRamHandler;
  Library().UdtRamHandler = kNoHandler;
  EXPECT_EQ(Declare(record_, "@a", "myint"), 1);
  EXPECT_EQ(Declare(record_, "@b", "mychar"), 1);
  EXPECT_EQ(Declare(record_, "@c", "myint"), 1);
  // Put back before the checks, since the handler is shared by the whole library.
  Library().UdtRamHandler = handler;
  EXPECT_EQ(TakeLines(), (std::vector<std::string>{
                             "Debugger (warning): Cannot create the UDTs-cache table, sorry.\r\n",
                             "                    Objects involving a lot of UDTs will take some time to be "
                             "initialized.\r\n"}));
  // "myint" is asked for twice because its first answer could not be kept.
  EXPECT_EQ(Queries(), 3u);
  EXPECT_STREQ(QVdbg_GetSymbolBasicType(record_, "@b"), "char(8)");
}

TEST_F(DatatypesTest, AnUnresolvedUserDatatypeKeepsTheBasicType) {
  AnswerDatatype("myint", "int");
  AnswerDatatype("nosuch", nullptr);
  EXPECT_EQ(Declare(record_, "@a", "myint"), 1);
  // The setter stores the datatype before resolving it. After a 0 the new datatype therefore
  // stands beside the basic type of the old one.
  EXPECT_EQ(Declare(record_, "@a", "nosuch"), 0);
  EXPECT_STREQ(QVdbg_GetSymbolDatatype(record_, "@a"), "nosuch");
  EXPECT_STREQ(QVdbg_GetSymbolBasicType(record_, "@a"), "int");
  EXPECT_TRUE(Messages({16}));
}

TEST_F(DatatypesTest, TheDatatypeIsRewrittenInPlaceThroughTheCaseMap) {
  AnswerDatatype("myint", "int");
  record_->CaseMap = _hmapdefine("a-z=A-Z");
  ASSERT_NE(record_->CaseMap, nullptr);
  Add(record_, "@a", SYMB_LOCVAR);
  char datatype[] = "MyInt";
  // Called directly, because Declare would pass a copy and the rewritten text would be lost. The
  // server answers only to "myint", so the query must carry the mapped name.
  EXPECT_EQ(QVdbg_SetSymbolDatatype(record_, "@a", datatype), 1);
  EXPECT_STREQ(datatype, "myint");
  EXPECT_STREQ(QVdbg_GetSymbolBasicType(record_, "@a"), "int");
  EXPECT_EQ(Queries(), 1u);
  // The test made the map, so it frees it, and clears the pointer so that the record is not left
  // with a dangling one.
  _hmapfree(record_->CaseMap);
  record_->CaseMap = nullptr;
}

TEST_F(DatatypesTest, CharLengthsAreKeptOnTheOwnerOfACharValue) {
  ASSERT_EQ(Declare(record_, "@v", "varchar(20)"), 1);
  ASSERT_EQ(Declare(record_, "@c", "char(12)"), 1);
  ASSERT_EQ(Declare(record_, "@owner", "char(12)"), 1);
  ASSERT_EQ(QVdbg_MakeSymbolValueBeMapped(record_, "@c", "@owner"), 1);
  // For a varchar the call succeeds but keeps nothing, so the getter still gives -1, no length.
  EXPECT_EQ(QVdbg_SetSymbolCharLength(record_, "@v", 12), 1);
  EXPECT_EQ(QVdbg_GetSymbolCharLength(record_, "@v"), -1);
  EXPECT_EQ(QVdbg_SetSymbolCharLength(record_, "@c", 12), 1);
  // @c is mapped to @owner, so the length goes to the owner's data and the getter follows the same
  // mapping back; the field of @c itself stays -1.
  EXPECT_EQ(QVdbg_Symbol_2_Data(record_, "@owner")->CharLength, 12);
  EXPECT_EQ(QVdbg_Symbol_2_Data(record_, "@c")->CharLength, -1);
  EXPECT_EQ(QVdbg_GetSymbolCharLength(record_, "@c"), 12);
  EXPECT_TRUE(Messages({}));
  // A negative length is refused and changes nothing.
  EXPECT_EQ(QVdbg_SetSymbolCharLength(record_, "@c", -1), 0);
  EXPECT_EQ(QVdbg_GetSymbolCharLength(record_, "@c"), 12);
  EXPECT_EQ(QVdbg_SetSymbolCharLength(nullptr, "@c", 1), 0);
  // -2 is a failure, unlike -1 for no recorded length. The null record gives a message, the
  // unknown name does not.
  EXPECT_EQ(QVdbg_GetSymbolCharLength(nullptr, "@c"), -2);
  EXPECT_EQ(QVdbg_GetSymbolCharLength(record_, "@none"), -2);
  EXPECT_TRUE(Messages({17, 33, 33}));
}

}  // namespace
}  // namespace procstep
