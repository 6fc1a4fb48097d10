/*
 * Runs longer, realistic batches through the parser and checks what it accepts in each dialect,
 * where it refuses, and what text can be rebuilt from the resulting trees. Most tests build a
 * Parsed from a version and a text, then read its ok flag and its info; the packed-text tests go
 * on to search the tree and print parts of it. The clean-up test instead calls the parser directly
 * and shares g_loaded and g_dropped with an exported callback, which must be installed before the
 * parse that is to trigger it. The last tests check single values and randomly damaged copies of
 * the same batches.
 */
#include <faultlog/fault_log.h>
#include <tsql/testing/parse_fixture.h>
#include <win/kernel.h>

#include <random>

using testing_parse::Parsed;

namespace {

// The callback takes no arguments, so the tree it is to release is passed through this pointer. It
// points at a TSQLinfo owned by the test, and must be null again before that object goes out of
// scope.
TSQLinfo* g_loaded = nullptr;
// Counts the callback's runs that found a tree to release. It is not reset, so the expected 1
// counts from the start of the process.
int g_dropped = 0;

}  // namespace

// A client's clean-up callback: releases the tree it holds and uninstalls itself.
extern "C" __attribute__((visibility("default"))) void Test_DropLoadedTree() {
  // Null for both module and name removes the installed callback. Doing this from inside the
  // callback limits it to a single parse.
  ParseForestDLL_InstallR7AvoCleanupFct(nullptr, nullptr);
  if (g_loaded != nullptr) {
    testing_parse::Release(*g_loaded);
    // Cleared after the release so that a further call can neither release the same tree twice nor
    // raise the count.
    g_loaded = nullptr;
    ++g_dropped;
  }
}

namespace {

// Parsed under all five versions, so it has to keep to syntax they share. The packed-text test
// also depends on its first DECLARE and first EXEC; a change to either needs the expected strings
// there changed too.
const char* const kProcedure = R"(create procedure dbo.ship_order @order int, @status int = 0 output
as
/* ships one order */
declare @qty int, @left int, @msg varchar(255)
select @qty = qty from orders holdlock where id = @order
if @@rowcount = 0
begin
  raiserror 20001 'no order %1!', @order
  return -1
end
while @qty > 0
begin
  select @left = count(*) from stock where item in (select item from lines where id = @order)
  if @left < 1 break
  update stock set qty = qty - 1 where item = @order and qty >= 1
  select @qty = @qty - 1
  if @qty = 5 continue
end
insert into shipped (id, qty) values (@order, @qty)
exec @status = audit..log_it @order, @msg output
goto done
done:
return @status
)";

const char* const kTrigger = R"(create trigger orders_upd on orders for update, delete
as
if update(qty)
begin
  if exists (select 1 from inserted i, deleted d where i.id = d.id and i.qty < 0)
  begin
    rollback transaction
    print 'negative quantity'
    return
  end
end
delete audit where id in (select id from deleted)
)";

// @@sqlstatus and "deallocate cursor c" are the forms used with versions 2 and 4; the Microsoft
// counterpart below has @@fetch_status and plain "deallocate c".
const char* const kCursors = R"(create proc walk as
declare @id int
declare c cursor for select id from orders where qty > 0 for read only
open c
fetch c into @id
while @@sqlstatus = 0
begin
  exec note @id
  update orders set qty = 0 where current of c
  fetch c into @id
end
close c
deallocate cursor c
)";

const char* const kMicrosoft = R"(create proc ms_walk @name varchar(30) = null as
set nocount on
declare @id int, @kind char(1)
declare c cursor for select id, case when qty > 10 then 'L' else 'S' end from [orders] for update
open c
fetch c into @id, @kind
while @@fetch_status = 0
begin
  insert #work exec ('select ' + @name)
  fetch next from c into @id, @kind
end
close c
deallocate c
)";

const char* const kAdministration =
    R"(create table orders_hist (id int not null, qty int default 0 check (qty >= 0),
  notes text null, constraint pk_hist primary key clustered (id))
alter table orders_hist add shipped datetime null
create unique index ix_hist on orders_hist (id, qty) with fillfactor = 80
grant select, update (qty) on orders to clerks, joe
grant create table to public
revoke insert on orders from clerks
declare @ptr varbinary(16)
select @ptr = textptr(notes) from orders_hist where id = 1
writetext orders_hist.notes @ptr with log 'shipped late'
updatetext orders_hist.notes @ptr null 0 ' (again)'
update statistics orders_hist ix_hist
setuser 'joe'
setuser
dump database sales to sales_dump
dump transaction sales with truncate_only
load database sales from sales_dump
)";

const char* const kMicrosoftAdministration = R"(set quoted_identifier on
create table "order lines" ("line id" int identity, qty int)
alter table "order lines" with nocheck add constraint ck_qty check (qty > 0)
insert into "order lines" default values
dump table "order lines" to lines_dump with init
set quoted_identifier off
select "a string" from orders where qty > 0
)";

// Views, rules and defaults begin batches of their own.
const char* const kOwnBatches[] = {
    "create view open_orders (id, qty) as select id, qty from orders where qty > 0",
    "create rule positive as @value > 0 or @value is null", "create default zero as 0"};

// Holds a std::string, not a pointer, because some texts are temporaries returned by Without.
struct CorpusCase {
  int32_t version;
  std::string text;
};

// The text without one of its lines.
std::string Without(const std::string& text, const std::string& line) {
  // Works on a copy and removes only the first match. The line passed in must include its newline,
  // or an empty line stays behind.
  std::string rest = text;
  size_t at = rest.find(line);
  // Without the test for npos, erase would throw when the line is absent; as it is, the text comes
  // back unchanged.
  if (at != std::string::npos) rest.erase(at, line.size());
  return rest;
}

// 6.0 has neither INSERT ... EXECUTE nor DUMP TABLE, which came with 6.5.
const char* const kInsertExecute = "  insert #work exec ('select ' + @name)\n";
// Must match the raw string byte for byte, newline included. If the two drift apart nothing is
// removed, and the version 3 case then fails at the DUMP TABLE.
const char* const kDumpTable = "dump table \"order lines\" to lines_dump with init\n";

TEST(CorpusTest, RealisticObjectsParseAndReleaseToZero) {
  CorpusCase cases[] = {{1, kProcedure},
                        {2, kProcedure},
                        {3, kProcedure},
                        {4, kProcedure},
                        {5, kProcedure},
                        {1, kTrigger},
                        {2, kTrigger},
                        {5, kTrigger},
                        {2, kCursors},
                        {4, kCursors},
                        {3, Without(kMicrosoft, kInsertExecute)},
                        {5, kMicrosoft},
                        {2, kAdministration},
                        {4, kAdministration},
                        {3, kAdministration},
                        {3, Without(kMicrosoftAdministration, kDumpTable)},
                        {5, kMicrosoftAdministration}};
  for (const CorpusCase& c : cases) {
    // Declared inside the loop, so each result is destroyed before the next text is parsed.
    Parsed parsed(c.version, c.text);
    EXPECT_EQ(parsed.ok, 1) << "version " << c.version << ", error at " << parsed.info.ParseErrorPos1 << ":"
                            << parsed.info.ParseErrorPos2 << "\n"
                            << c.text;
  }
  for (int32_t version = 1; version <= 5; ++version) {
    // Each text is parsed alone, since these CREATE statements are refused after another
    // statement.
    for (const char* text : kOwnBatches) EXPECT_EQ(Parsed(version, text).ok, 1) << version << " " << text;
  }
  EXPECT_EQ(
      Parsed(3, "create view [big lines] with encryption as select * from [order lines] where qty > 10").ok,
      1);
  EXPECT_EQ(Parsed(1, kCursors).ok, 0) << "4.9x has no cursors";
  EXPECT_EQ(Parsed(2, kMicrosoft).ok, 0) << "System 10 has no CASE";
  EXPECT_EQ(Parsed(1, kAdministration).ok, 0) << "4.9x has no constraints";
  EXPECT_EQ(Parsed(4, kMicrosoftAdministration).ok, 0) << "System 11 has no DEFAULT VALUES";
  // The same text that passed above with its INSERT ... EXECUTE line taken out, now whole, so that
  // line alone accounts for the refusal.
  Parsed insertExecute(3, kMicrosoft);
  EXPECT_EQ(insertExecute.info.ParseErrorPos1, 9) << "6.0 has no INSERT ... EXECUTE";
  // "  insert #work " is 15 characters, which puts EXEC at column 16: the INSERT itself is
  // accepted up to its table name.
  EXPECT_EQ(insertExecute.info.ParseErrorPos2, 16);
  Parsed dumpTable(3, kMicrosoftAdministration);
  EXPECT_EQ(dumpTable.info.ParseErrorPos1, 5) << "6.0 has no DUMP TABLE";
  // The position is that of TABLE, after "dump ", as DUMP itself is known to 6.0.
  EXPECT_EQ(dumpTable.info.ParseErrorPos2, 6);
}

TEST(CorpusTest, PackedTextOfAParsedStatement) {
  Parsed parsed(2, kProcedure);
  // Fatal, because a failed parse leaves TreeRoot null and the search below needs a tree.
  ASSERT_EQ(parsed.ok, 1);
  // 30038 labels an EXEC statement, and the search starts from the root, so it finds the one near
  // the end of the procedure.
  TSQL_ELT* exec =
      TreeWalkDLL_Find1stMatchingElt(TreeWalkDLL_GetTsqlTreeId(), 1, 30038, 0, nullptr, parsed.info.TreeRoot);
  char output[256] = "";
  ASSERT_EQ(TreeWalkDLL_StrWriteTree(TreeWalkDLL_GetTsqlTreeId(), output, sizeof output, exec), 1);
  EXPECT_STREQ(output, "EXEC @status = audit..log_it @order,@msg OUTPUT");
  TSQL_ELT* declare =
      TreeWalkDLL_Find1stMatchingElt(TreeWalkDLL_GetTsqlTreeId(), 1, 2030, 0, nullptr, parsed.info.TreeRoot);
  // The buffer still holds the EXEC text; emptying it gives the second call the same starting
  // state as the first.
  output[0] = '\0';
  TreeWalkDLL_StrWriteTree(TreeWalkDLL_GetTsqlTreeId(), output, sizeof output, declare);
  EXPECT_STREQ(output, "DECLARE @qty int,@left int,@msg varchar(255)");
}

TEST(CorpusTest, PackedTextsWithFixedOffsets) {
  // Spacing is rebuilt, not copied: "a.b , c..d" comes out as "a.b,c..d". Keywords turn to
  // capitals, but words such as reinit and name, and OVERRIDE in the second row, keep the case
  // they were typed in.
  struct {
    const char* text;
    const char* packed;
  } cases[] = {{"drop table a.b , c..d", "DROP TABLE a.b,c..d"},
               {"reconfigure  with OVERRIDE", "RECONFIGURE WITH OVERRIDE"},
               {"disk   reinit name = 'x'", "DISK reinit name = 'x'"},
               {"raiserror   20001 'x'", "RAISERROR 20001 'x'"},
               {"declare @a int , @@b int", "DECLARE @a int,@@b int"}};
  for (const auto& c : cases) {
    Parsed parsed(2, c.text);
    ASSERT_EQ(parsed.ok, 1) << c.text;
    char output[128] = "";
    TreeWalkDLL_StrWriteTree(TreeWalkDLL_GetTsqlTreeId(), output, sizeof output, parsed.info.TreeRoot);
    EXPECT_STREQ(output, c.packed);
  }
}

TEST(CorpusTest, CleanupCallbackDropsTheLoadedTreeBeforeTheNextParse) {
  TSQLinfo first{};
  // Called directly instead of through Parsed, so the tree stays alive until the callback releases
  // it.
  ASSERT_EQ(ParseForestDLL_AnalyzeTSQL(2, &first, nullptr, 0, kTrigger,
                                       static_cast<uint32_t>(strlen(kTrigger)), 2, 1, 1, 1, 0, 0, 0),
            1);
  g_loaded = &first;
  // The callback is found by name in the running module, which is why it has C linkage and default
  // visibility.
  ASSERT_NE(ParseForestDLL_InstallR7AvoCleanupFct(GetModuleHandle(nullptr), "Test_DropLoadedTree"), 0);
  {
    // This parse triggers the callback, so the first tree is gone by the time the result is
    // examined.
    Parsed second(2, kCursors);
    EXPECT_EQ(second.ok, 1);
    EXPECT_EQ(g_dropped, 1);
    EXPECT_EQ(first.TreeRoot, nullptr) << "released by the callback";
  }
  Parsed third(2, kCursors);
  EXPECT_EQ(g_dropped, 1) << "the callback uninstalled itself";
}

TEST(CorpusTest, CheckTextSyntaxOfProposedValues) {
  int32_t line, column, offset, length;
  for (const char* good : {"12", "'it''s'", "NULL", "-1.5e3", "@a + 1", "convert(int, '5')", "0x1f"}) {
    EXPECT_EQ(ParseForestDLL_CheckTextSyntax(407, good, 2, &line, &column, &offset, &length), 1) << good;
    // On success the line is -1, and the length covers the whole text: "'it''s'" gives 7, with
    // both quotes of the doubled pair counted.
    EXPECT_EQ(line, -1);
    EXPECT_EQ(length, static_cast<int32_t>(strlen(good)));
  }
  // Columns count from 1. An open string is reported where it begins, "1 2" at the second number,
  // and the unclosed "(1" at 3, just past its end.
  struct {
    const char* text;
    int32_t column;
  } bad[] = {{"'open", 1}, {"1 2", 3}, {"select 1", 1}, {"", 1}, {"(1", 3}};
  for (const auto& b : bad) {
    EXPECT_EQ(ParseForestDLL_CheckTextSyntax(407, b.text, 2, &line, &column, &offset, &length), 0) << b.text;
    EXPECT_EQ(line, 1) << b.text;
    EXPECT_EQ(column, b.column) << b.text;
  }
  EXPECT_EQ(ParseForestDLL_CheckTextSyntax(407, "1", 2, nullptr, nullptr, nullptr, nullptr), 1);
  EXPECT_EQ(ParseForestDLL_CheckTextSyntax(408, "1", 2, &line, &column, &offset, &length), 0);
  EXPECT_EQ(ParseForestDLL_CheckTextSyntax(407, nullptr, 2, &line, &column, &offset, &length), 0);
  // Empties the fault log so that entries from the calls above are not left for a later test that
  // counts them.
  while (FaultLogDLL_GetError(nullptr, 15) != nullptr) {
  }
}

// Cut and damaged versions of the corpus: every parse ends, success or
// syntax error, and whatever it built is released to zero.
TEST(CorpusTest, DamagedTextsNeverCrashOrLeak) {
  // A fixed seed repeats the same number sequence on each run.
  std::mt19937 random(12345);
  const std::string sources[] = {kProcedure, kTrigger, kCursors, kMicrosoft};
  const char noise[] = "()'\",.;:@#[]*/-+=<>! \n\tabcSELECT\x80\xff";
  // Sources go round in fours and versions in fives, so the 20 pairings each come up 20 times in
  // 400 rounds.
  for (int round = 0; round < 400; ++round) {
    std::string text = sources[round % 4];
    // The + 1 lets the full length be drawn too, so a text may stay uncut or become empty.
    text.resize(random() % (text.size() + 1));
    // Zero to three edits. The test for empty also keeps the modulo below from dividing by zero.
    for (int edits = random() % 4; edits > 0 && !text.empty(); --edits) {
      text[random() % text.size()] = noise[random() % (sizeof noise - 1)];
    }
    Parsed parsed(1 + round % 5, text);
    // Success is not an error here, as a cut text may still be valid; only a refusal has something
    // to check, namely no tree and the syntax code.
    if (parsed.ok == 0) {
      EXPECT_EQ(parsed.info.TreeRoot, nullptr);
      EXPECT_EQ(parsed.info.ParseCode, PARSEFOREST_CODE_SYNTAX);
    }
  }
}

}  // namespace
