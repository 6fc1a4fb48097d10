// The parameter checks on real procedure parses: the host's records in one
// or two global blocks, the header written one parameter a line.
#include <codeaudit/parameters.h>
#include <win/kernel.h>

#include <cstring>
#include <vector>

#include "checks_fixture.h"

namespace {

using namespace checks_test;

// Drives the parameter checks from one list of parameters that is written out twice, once as
// procedure source and once as the records the host would hand over. ProcedureText makes the
// source, AuditRun parses it, and ParamBlocks holds the matching records while VerifyParameters
// compares the two. The text and the records have to come from the same list in the same order,
// because a finding's line is worked out from the position of its record. The later tests skip the
// blocks and call the single-record check and the leaf tests directly.
struct Param {
  std::string name;
  std::string defaultValue;
  bool input = true;
};

// CREATE PROCEDURE with one parameter a line from line 2, then the body.
std::string ProcedureText(const std::vector<Param>& params, const std::string& body) {
  std::string text = "create procedure p\n";
  for (size_t i = 0; i < params.size(); ++i) {
    text += "  " + params[i].name + " int";
    // An empty default leaves out the "=" part, and the record made from the same entry gets an
    // empty defaultValue, so source and record agree that there is no default.
    if (!params[i].defaultValue.empty()) text += " = " + params[i].defaultValue;
    if (!params[i].input) text += " output";
    text += i + 1 < params.size() ? ",\n" : "\n";
  }
  return text + "as\n" + body;
}

// The host's blocks: the first 150 records, then the rest.
struct ParamBlocks {
  explicit ParamBlocks(const std::vector<Param>& params) {
    // With 151 parameters the first block gets 150 records and the second gets one. Up to 150 the
    // second handle stays null, which VerifyParameters accepts for such counts.
    size_t inFirst = std::min<size_t>(params.size(), 150);
    first = Fill(params, 0, inFirst);
    if (params.size() > 150) second = Fill(params, 150, params.size());
  }
  // The object owns both blocks, so it has to outlive the VerifyParameters calls that are given
  // its handles.
  ~ParamBlocks() {
    if (first) GlobalFree(first);
    if (second) GlobalFree(second);
  }
  static HGLOBAL Fill(const std::vector<Param>& params, size_t from, size_t to) {
    // GHND gives movable, zero-filled memory. It must be locked to get a pointer, and the zeros
    // supply the terminator that strncpy leaves out when it copies the full size - 1 characters.
    HGLOBAL block = GlobalAlloc(GHND, sizeof(PROC_PARAM) * (to - from));
    auto* records = static_cast<PROC_PARAM*>(GlobalLock(block));
    for (size_t i = from; i < to; ++i) {
      // Positions restart in each block: parameter 150 of the list is record 0 of the second one.
      PROC_PARAM& r = records[i - from];
      std::strncpy(r.name, params[i].name.c_str(), sizeof(r.name) - 1);
      std::strncpy(r.defaultValue, params[i].defaultValue.c_str(), sizeof(r.defaultValue) - 1);
      r.input = params[i].input ? 1 : 0;
    }
    // The handle is returned, not the pointer, so the lock taken for filling is given back first.
    GlobalUnlock(block);
    return block;
  }
  HGLOBAL first = nullptr;
  HGLOBAL second = nullptr;
};

struct ParamCase {
  const char* what;
  std::vector<Param> params;
  const char* body;
  // In these cases 2 asks for the missing default (W11), 4 for use and assignment (W169 to W173),
  // and 6 for both.
  int32_t checks;
  std::vector<std::string> records;
};

TEST(VerifyParametersTest, DefaultsUsesAndAssignments) {
  const ParamCase cases[] = {
      {"input without default",
       {{"@a", ""}, {"@b", "1"}, {"@c", "", false}},
       "select @a, @b, @c = 1",
       2,
       {"(W11)  Line 2 Input parameter @a without default value."}},
      {"only declared", {{"@a", "1"}, {"@b", "1"}}, "select @b", 4, {"(W169) Line 2 Parameter @a not used."}},
      {"output only read",
       {{"@c", "", false}},
       "select @c",
       4,
       {"(W173) Line 2 Output parameter @c not assigned."}},
      {"output assigned by OUTPUT", {{"@c", "", false}}, "exec q @c output", 4, {}},
      {"output assigned as status", {{"@c", "", false}}, "exec @c = q", 4, {}},
      {"output assigned by select", {{"@c", "", false}}, "select @c = 1", 4, {}},
      {"output assigned by fetch", {{"@c", "", false}}, "fetch k into @c", 4, {}},
      {"assigned before use",
       {{"@a", "1"}},
       "select @a = 2\nselect @a",
       4,
       {"(W172) Line 4 Column 8 Input parameter @a assignment.",
        "(W170) Line 4 Column 8 Input parameter @a assignment before using it."}},
      {"assigned, never used",
       {{"@a", "1"}},
       "select @a = 2",
       4,
       {"(W172) Line 4 Column 8 Input parameter @a assignment.",
        "(W171) Line 4 Column 8 Input parameter @a assigned but not used."}},
      {"used, then assigned twice",
       {{"@a", "1"}},
       "select @a\nselect @a = 2\nexec q @a output",
       4,
       {"(W172) Line 5 Column 8 Input parameter @a assignment.",
        "(W172) Line 6 Column 8 Input parameter @a assignment."}},
      {"called procedure's parameter name",
       {{"@a", "1"}},
       "exec q @a = 1",
       4,
       {"(W169) Line 2 Parameter @a not used."}},
      {"called procedure's parameter given a variable",
       {{"@a", "1"}},
       "exec q @a = @x",
       4,
       {"(W169) Line 2 Parameter @a not used."}},
      {"passed to a called procedure", {{"@a", "1"}}, "exec q @x = @a", 4, {}},
      {"declared after a longer name",
       {{"@pp", "1"}, {"@p", "1"}},
       "select @pp",
       4,
       {"(W169) Line 3 Parameter @p not used."}},
      {"both checks",
       {{"@a", ""}},
       "return",
       6,
       {"(W11)  Line 2 Input parameter @a without default value.", "(W169) Line 2 Parameter @a not used."}},
      {"check values from 256 select nothing", {{"@a", ""}}, "return", 256 + 6, {}},
  };
  for (const ParamCase& c : cases) {
    std::string text = ProcedureText(c.params, c.body);
    AuditRun run(2, text);
    ASSERT_TRUE(run.parsed()) << c.what << "\n" << text;
    ParamBlocks blocks(c.params);
    // The parameter count is passed with 100 added, so two parameters give 102. The result is 1
    // whether or not there are findings.
    EXPECT_EQ(VerifyParameters(run.root(), c.checks, 100 + static_cast<int32_t>(c.params.size()),
                               blocks.first, blocks.second),
              1)
        << c.what;
    EXPECT_EQ(run.Records(), c.records) << c.what;
  }
}

// The 151st parameter comes from the second block and is printed on line 152.
TEST(VerifyParametersTest, SecondBlockHoldsTheParametersAfter150) {
  std::vector<Param> params;
  std::string body = "select ";
  for (int i = 1; i <= 151; ++i) {
    // Parameters 1 to 150 have a default and are read in the body. The last has neither, so both
    // findings can come from its record alone.
    params.push_back({"@p" + std::to_string(i), i == 151 ? "" : "1"});
    if (i < 151) body += (i > 1 ? ", @p" : "@p") + std::to_string(i);
  }
  AuditRun run(2, ProcedureText(params, body));
  ASSERT_TRUE(run.parsed());
  ParamBlocks blocks(params);
  EXPECT_EQ(VerifyParameters(run.root(), 6, 251, blocks.first, blocks.second), 1);
  EXPECT_EQ(run.Records(),
            (std::vector<std::string>{"(W11)  Line 152 Input parameter @p151 without default value.",
                                      "(W169) Line 152 Parameter @p151 not used."}));
}

TEST(VerifyParametersTest, NoParametersAndBadBlocks) {
  AuditRun run(2, ProcedureText({{"@a", ""}}, "return"));
  ASSERT_TRUE(run.parsed());
  // 100 stands for no parameters, and then null blocks are accepted although the source declares
  // @a.
  EXPECT_EQ(VerifyParameters(run.root(), 6, 100, nullptr, nullptr), 1);
  // A second block is needed past 150 parameters; a first block too small is refused.
  ParamBlocks one(std::vector<Param>{{"@a", ""}});
  EXPECT_EQ(VerifyParameters(run.root(), 6, 251, one.first, nullptr), 0);
  // 102 announces two records while the block has room for one.
  EXPECT_EQ(VerifyParameters(run.root(), 6, 102, one.first, nullptr), 0);
  // @a has no default and is not used, so a check that had run would have left records here. The
  // refused calls stop before reporting.
  EXPECT_TRUE(run.Records().empty());
  // No memory for the table.
  win::FailGlobalMemoryForTesting(win::GlobalOp::Alloc, 1);
  // This count fits the block, so the 0 comes from the allocation. The failure is armed after the
  // block was built, which leaves it for the allocation inside VerifyParameters.
  EXPECT_EQ(VerifyParameters(run.root(), 6, 101, one.first, nullptr), 0);
}

// TreatParameters checks the record at the index of the array it is given
// and prints the line of that position.
TEST(TreatParametersTest, ChecksTheRecordAtTheIndex) {
  audit_test::MessageRun run;
  // Zeroing leaves the defaults of @b and @c empty. @b is an input and is reported; @c is an
  // output and needs no default.
  PROC_PARAM records[3] = {};
  std::strcpy(records[0].name, "@a");
  std::strcpy(records[0].defaultValue, "1");
  records[0].input = 1;
  std::strcpy(records[1].name, "@b");
  records[1].input = 1;
  std::strcpy(records[2].name, "@c");
  records[2].input = 0;
  for (int32_t index = 0; index < 3; ++index) EXPECT_EQ(TreatParameters(records, index), 1) << index;
  EXPECT_EQ(run.Records(),
            std::vector<std::string>{"(W11)  Line 3 Input parameter @b without default value."});
}

// A full buffer drops the parameter findings silently: every parameter is
// still checked and the check succeeds.
TEST(VerifyParametersTest, FullBufferDropsFindingsAndGoesOn) {
  // Each parameter here would give a finding if there were room: @a has no default, @b is unused,
  // @c is not assigned, and @d is assigned but not used.
  const std::vector<Param> params = {{"@a", ""}, {"@b", "1"}, {"@c", "", false}, {"@d", "1"}};
  AuditRun run(2, ProcedureText(params, "select @d = 1"));
  ASSERT_TRUE(run.parsed());
  ParamBlocks blocks(params);
  FillBuffer();
  // Taken after the filling, so the comparison at the end shows that neither call added or
  // replaced a record.
  std::vector<std::string> full = run.Records();
  EXPECT_EQ(VerifyParameters(run.root(), 6, 104, blocks.first, blocks.second), 1);
  // TreatParameters takes the record array itself, so the handle is locked for the call and
  // unlocked before the destructor frees it.
  EXPECT_EQ(TreatParameters(static_cast<PROC_PARAM*>(GlobalLock(blocks.first)), 0), 1);
  GlobalUnlock(blocks.first);
  EXPECT_EQ(run.Records(), full);
}

// The assigned name of each assignment context is one given leaf of it.
TEST(FoundThisFatherTest, AssignedLeafOfEachContext) {
  const struct {
    int32_t version;
    const char* text;
    const char* name;
    int occurrence;  // which leaf of that name, from 1
    // The label the father must carry. It is not enough alone: in "exec @r = p @v" both variables
    // are tried with 2046, but @r is the assigned one and @v gives null.
    uint32_t label;
    bool assigned;
  } cases[] = {
      {2, "exec p @v output", "@v", 1, 2048, true},
      {2, "exec p @v out", "@v", 1, 2049, true},
      {2, "exec @r = p @v", "@r", 1, 2046, true},
      {2, "exec @r = p @v", "@v", 1, 2046, false},
      {2, "exec @r = @q", "@r", 1, 2056, true},
      {2, "exec p @x = @v output", "@v", 1, 2051, true},
      {2, "exec p @x = @v output", "@x", 1, 2051, false},
      {2, "exec p @x = @v out", "@v", 1, 2052, true},
      {2, "@r = p 1", "@r", 1, 2089, true},
      {2, "select @v = @w", "@v", 1, 2126, true},
      {2, "select @v = @w", "@w", 1, 2126, false},
      {2, "fetch c into @a, @v", "@v", 1, 4031, true},
      {3, "fetch next from c into @v", "@v", 1, 4532, true},
      {2, "select @v", "@v", 1, 2126, false},
  };
  for (const auto& c : cases) {
    AuditRun run(c.version, c.text);
    ASSERT_TRUE(run.parsed()) << c.text;
    TSQL_ELT* leaf = LeafNamed(run, c.name, c.occurrence);
    ASSERT_NE(leaf, nullptr) << c.text;
    TSQL_ELT* father = FoundThisFather(leaf, c.label, c.name);
    EXPECT_EQ(father != nullptr, c.assigned) << c.text << " " << c.label;
    if (father != nullptr) {
      // A result that is not null must also be the node asked for, not some other ancestor of the
      // leaf.
      EXPECT_EQ(father->value.label, c.label);
    }
  }
}

TEST(VerifyItIsAParamTest, NamedArgumentNamesAreNoVariables) {
  const struct {
    const char* text;
    const char* name;
    int32_t expected;
  } cases[] = {
      {"exec p @a = 1", "@a", 0},      {"exec p @a = @v", "@a", 0},
      {"exec p @a = @v", "@v", 1},     {"exec p @a = @v output", "@a", 0},
      {"exec p @a = @v out", "@a", 0}, {"exec p @a = default", "@a", 0},
      {"exec p @a", "@a", 1},          {"select @a", "@a", 1},
  };
  for (const auto& c : cases) {
    AuditRun run(2, c.text);
    ASSERT_TRUE(run.parsed()) << c.text;
    TSQL_ELT* leaf = LeafNamed(run, c.name, 1);
    ASSERT_NE(leaf, nullptr) << c.text;
    EXPECT_EQ(VerifyItIsAParam(leaf, c.name), c.expected) << c.text;
    // This function compares the name alone, so it gives 1 even for a leaf that VerifyItIsAParam
    // rejects as the name of a called procedure's argument.
    EXPECT_EQ(VerifyItIsTheParam(leaf, c.name), 1);
    EXPECT_EQ(VerifyItIsTheParam(leaf, "@other"), 0);
  }
}

// Names compare without regard to case only when the run says so.
TEST(VerifyItIsTheParamTest, FollowsTheRunCaseFlag) {
  for (int ignoreCase : {0, 1}) {
    audit_test::RunOptions options;
    options.ignoreCase = ignoreCase;
    AuditRun run(2, "select @Total", options);
    ASSERT_TRUE(run.parsed());
    TSQL_ELT* leaf = LeafNamed(run, "@Total");
    // The expected result is the flag itself: "@total" matches "@Total" with 1 and differs with 0.
    EXPECT_EQ(VerifyItIsTheParam(leaf, "@total"), ignoreCase);
    EXPECT_EQ(VerifyItIsTheParam(leaf, "@Total"), 1);
  }
}

}  // namespace
