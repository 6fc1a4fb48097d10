/*
 * Provides a disposable script generation: a temporary directory, a fake server reached through
 * FreeTDS, a script file and the parameter record passed to CreateDB_MakeSqlScript. Open must
 * succeed before the host sequence is run; Restart then allows another run over the same
 * connection, and Close takes everything down. The second half fills the server with prepared
 * replies, chosen by matching regular expressions against the request text. Rules are tried in the
 * order they were added, so the narrow ones go in first and the catch-all for the target catalogue
 * last.
 */
#include "repository_fixture.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "output_recorder.h"

namespace schemagen::testing {

// The steps build on one another, and a failure returns at once with the earlier ones still in
// place. Close tests the file, the connection and the directory separately, so it can clear up
// after an Open that stopped halfway.
bool ScriptSession::Open() {
  char pattern[] = "/tmp/schemagen-e2e-XXXXXX";
  if (!mkdtemp(pattern)) return false;
  directory = pattern;
  if (!server.Start()) return false;
  server.AddDatabase("shop");
  server.AddDatabase("VUDI");
  std::string config = directory + "/freetds.conf";
  if (!server.WriteConfig(config, "FAKE")) return false;
  // FreeTDS finds the server name FAKE through this file, so the variable must be set before the
  // client library starts and connects.
  setenv("FREETDSCONF", config.c_str(), 1);
  if (dbinitopenclient(0, 2) == 0) return false;
  connection = dbconnect("FAKE", "sa", "secret", "host1", "schemagen-e2e", 0, 0, 0);
  if (!connection) return false;
  scriptPath = directory + "/script.sql";
  scriptFile = open(scriptPath.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0600);
  if (scriptFile < 0) return false;
  params = ScriptParams{};
  params.TSqlVersion = 2;
  params.ScriptFile = scriptFile;
  params.Database = "shop";
  params.StatusLevel = 3;
  params.Connection = connection;
  params.DropExisting = 1;
  params.UpdateRepository = 1;
  // Requests and errors left over from connecting are dropped here, so that what a caller counts
  // later belongs to the generation.
  server.ClearRequests();
  DrainErrorNumbers();
  return true;
}

// The client disconnects while the server is still running. Resetting the members keeps a second
// call from closing the same descriptor or connection again.
void ScriptSession::Close() {
  if (scriptFile >= 0) close(scriptFile);
  scriptFile = -1;
  if (connection) dbdisconnect(connection);
  connection = nullptr;
  server.Stop();
  if (!directory.empty()) std::filesystem::remove_all(directory);
  directory.clear();
}

// Reading through a second handle leaves the write position of scriptFile alone, and binary mode
// keeps the \r\n pairs as written. An empty file gives an empty string.
std::string ScriptSession::ScriptText() const {
  std::ifstream in(scriptPath, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

// A failed call is recorded like a good one and does not stop the sequence, so callers have to
// look through `calls` for the results.
void ScriptSession::Run(uint32_t bits, char mode, const std::string& what) {
  int32_t result = CreateDB_MakeSqlScript(&params, bits, mode, &OutputRecorder::Callback);
  calls.push_back({what, result});
}

// Runs step by step across the tables, not table by table: cust and ord are both created before
// the alter of ord writes its foreign key to cust. The sequence makes 4 calls for the whole script
// plus 9 for each table, which is 22 for the two shop tables. With no tables, the 4 remain.
void ScriptSession::RunHostSequence(const std::vector<ScriptTable>& tables) {
  struct Step {
    uint32_t bit;
    const char* name;
  };
  // Table steps carry 0x2000000 and the parts of the whole script 0x1000000, with the low bits
  // naming the step. Unlock is missing from this list because it has to follow the batch status.
  static const Step steps[] = {{0x2000001, "lock"},   {0x2000002, "drop"},  {0x2000004, "create"},
                               {0x2000008, "index"},  {0x2000010, "alter"}, {0x2000020, "declare"},
                               {0x2000040, "rebind"}, {0x2000080, "import"}};
  auto runTables = [&](const Step& step) {
    for (const ScriptTable& table : tables) {
      // The record borrows the characters of the table's name, so the pointer is good only as long
      // as `tables` lives; it is cleared after the loop for that reason and because the calls for
      // the whole script name no table.
      params.Table = table.name.c_str();
      params.TableId = table.id;
      Run(step.bit, 'A', std::string(step.name) + " " + table.name);
    }
    params.Table = nullptr;
    params.TableId = 0;
  };
  Run(0x1000001, '?', "header");
  for (const Step& step : steps) runTables(step);
  Run(0x1000010, '?', "restore");
  Run(0x1000080, '?', "batch status");
  runTables({0x2000100, "unlock"});
  Run(0x1000400, '?', "end");
}

void ScriptSession::Restart() {
  if (ftruncate(scriptFile, 0) != 0) return;
  // Cutting the file does not move the descriptor's offset. Without the seek the next write would
  // land at the old position, behind a gap of zero bytes.
  lseek(scriptFile, 0, SEEK_SET);
  calls.clear();
  server.ClearRequests();
  OutputRecorder::Lines().clear();
}

namespace {

tdsfake::Column Text(const char* name) { return {name, tdsfake::ColumnType::VarChar, 255}; }
tdsfake::Column Byte(const char* name) { return {name, tdsfake::ColumnType::TinyInt}; }
tdsfake::Column Int(const char* name) { return {name, tdsfake::ColumnType::Int}; }

// Cells are given as text whatever the column type, and their order in a row must follow the order
// of `columns`.
tdsfake::Reply Rows(std::vector<tdsfake::Column> columns, std::vector<tdsfake::Row> rows) {
  tdsfake::ResultSet set;
  set.columns = std::move(columns);
  set.rows = std::move(rows);
  return tdsfake::Reply().Rows(set);
}

// The reference batches create and fill three work tables before their
// select and drop them after it.
tdsfake::Reply Couples(std::vector<tdsfake::Row> rows) {
  tdsfake::ResultSet set;
  set.columns = {Text("Reference"), Text("Refing_Col"), Text("Refced_Base"), Text("Refced_Table"),
                 Text("Refced_Col")};
  set.rows = std::move(rows);
  // Two completions without rows come before the couples and one after them, so a reader has to go
  // past the first results to find any.
  return tdsfake::Reply().Done(0).Done(1).Rows(set).Done(0);
}

// The row literals in this file follow this order, with scale ahead of precision. In the row of
// name, varchar, the 1 is ColNul and the 30 ColLen; in the row of custid the final 1 is ColKeyNum.
std::vector<tdsfake::Column> ColumnsInfoColumns() {
  return {Text("ColNam"), Text("DtpNam"), Byte("ColNul"), Byte("ColLen"),
          Byte("ColScl"), Byte("ColPrc"), Byte("ColIdt"), Byte("ColKeyNum")};
}

std::string Id(int32_t id) { return std::to_string(id); }

// Repository rules of one table, keyed by its id.
struct TableRows {
  int32_t id;
  std::vector<tdsfake::Row> columns;   // ColumnsInfo rows
  std::vector<tdsfake::Row> key;       // key column names in key order
  std::vector<tdsfake::Row> keyNulls;  // key column names and ColNul
  std::vector<tdsfake::Row> indexes;   // IdIdx, IdxNam, IdxNat
  std::vector<tdsfake::Row> going;     // couples going out
  std::vector<tdsfake::Row> coming;    // couples coming in
};

// Adds the rules for one table, told apart from those of other tables by the id in the pattern.
// The closing parenthesis after the id matters: without it, 11 would also match 112. [^]* spans
// line breaks, which a dot would not.
void ServeTable(tdsfake::Server& server, const TableRows& t) {
  std::string id = Id(t.id);
  server.OnLanguagePattern("FROM VUDI\\.\\.Col COL, VUDI\\.\\.Dtp DTP[^]*\\(COL\\.IdObj=" + id + "\\)",
                           Rows(ColumnsInfoColumns(), t.columns));
  // The line end straight after ColNam separates this query from the next one, which goes on with
  // ColNul and is otherwise alike.
  server.OnLanguagePattern(
      "SELECT COL\\.ColNam\r\n  FROM VUDI\\.\\.Col COL \r\n WHERE \\(COL\\.IdObj = " + id + "\\)",
      Rows({Text("ColNam")}, t.key));
  server.OnLanguagePattern(
      "SELECT COL\\.ColNam, COL\\.ColNul\r\n  FROM VUDI\\.\\.Col COL \r\n WHERE \\(COL\\.IdObj = " + id +
          "\\)",
      Rows({Text("ColNam"), Byte("ColNul")}, t.keyNulls));
  server.OnLanguagePattern("FROM VUDI\\.\\.Idx IDX[^]*\\(IDX\\.IdTab=" + id + "\\)",
                           Rows({Int("IdIdx"), Text("IdxNam"), Int("IdxNat")}, t.indexes));
  // Both directions use the same batch text and differ in the side that is compared with the id:
  // ACCa.IdClr for couples going out, ACCb.IdCle for those coming in.
  server.OnLanguagePattern("INSERT #REF[^]*\\(ACCa\\.IdClr = " + id + "\\)", Couples(t.going));
  server.OnLanguagePattern("INSERT #REF[^]*\\(ACCb\\.IdCle = " + id + "\\)", Couples(t.coming));
}

// The columns of ord: its key ordno, the referencing column custid and a
// column of the user datatype code_type.
std::vector<tdsfake::Row> OrdColumns() {
  return {{"ordno", "int", "0", "4", "0", "0", "0", "1"},
          {"custid", "int", "0", "4", "0", "0", "0", "0"},
          {"code", "code_type", "0", "4", "0", "0", "0", "0"}};
}

// code_type is a char(4) that does not allow NULL.
LanguageRule CodeTypeRule() {
  return {
      "^SELECT DTP2\\.DtpNam[^]*DTP1\\.DtpNam='code_type'",
      Rows({Text("DtpNam"), Byte("DtpLen"), Byte("DtpPrc"), Byte("DtpScl"), Byte("DtpNul"), Byte("Identity")},
           {{"char", "4", "0", "0", "0", "0"}})};
}

void ServeCodeType(tdsfake::Server& server) {
  const LanguageRule rule = CodeTypeRule();
  server.OnLanguagePattern(rule.regex, rule.reply);
}

// The target catalogue holds nothing that the script must keep: no
// constraint to drop, no rule, default, view key or common key. The
// switches between databases are the server's own.
LanguageRule EmptyCatalogueRule() { return {"^(?!use |select db_name)", Rows({Text("none")}, {})}; }

// Must be called after the other rules are in place. Its pattern takes any request that does not
// begin with "use " or "select db_name" and answers with no rows, so a rule added later would not
// be reached.
void ServeEmptyCatalogue(tdsfake::Server& server) {
  const LanguageRule rule = EmptyCatalogueRule();
  server.OnLanguagePattern(rule.regex, rule.reply);
}

}  // namespace

std::vector<ScriptTable> ShopTables() { return {{"cust", 11}, {"ord", 12}}; }

// The same foreign key is served from both ends: coming in for cust (11) and going out for ord
// (12). The ids tie the rules together and must change together: 11 and 12 are also what
// ShopTables and the lookups by name give, and index 21 of ord leads to the rule for its columns.
void ServeShopRepository(tdsfake::Server& server) {
  // cust: its key custid and a name; no index of its own.
  ServeTable(server, {11,
                      {{"custid", "int", "0", "4", "0", "0", "0", "1"},
                       {"name", "varchar", "1", "30", "0", "0", "0", "0"}},
                      {{"custid"}},
                      {{"custid", "0"}},
                      {},
                      {},
                      {{"fk_ord_cust", "custid", "shop", "ord", "custid"}}});
  // ord: its key ordno, the reference to cust and a column of code_type.
  ServeTable(server, {12,
                      OrdColumns(),
                      {{"ordno"}},
                      {{"ordno", "0"}},
                      {{"21", "ord_custid", "0"}},
                      {{"fk_ord_cust", "custid", "shop", "cust", "custid"}},
                      {}});
  server.OnLanguagePattern("FROM VUDI\\.\\.IdxCol IDXCOL, VUDI\\.\\.Col COL[^]*\\(IDXCOL\\.IdIdx=21\\)",
                           Rows({Text("ColNam")}, {{"custid"}}));
  ServeCodeType(server);
  server.OnLanguagePattern("^SELECT TAB\\.IdTab[^]*TAB\\.TabNam = 'cust'", Rows({Int("IdTab")}, {{"11"}}));
  server.OnLanguagePattern("^SELECT TAB\\.IdTab[^]*TAB\\.TabNam = 'ord'", Rows({Int("IdTab")}, {{"12"}}));
  // On the server the outside table inv and the table ord reference cust:
  // the drop of cust drops both constraints, the alter of ord writes its own
  // again and the restore puts back the one of inv.
  server.OnLanguagePattern(
      "sysreferences[^]*object_id\\('shop\\.\\.cust'\\)",
      Rows({Text("db"), Text("owner"), Text("table"), Text("constraint")},
           {{"shop", "dbo", "inv", "fk_inv_cust"}, {"shop", "dbo", "ord", "fk_ord_cust"}}));
  // The first row holds the database and table being referenced, the second a pair of column
  // names.
  server.OnLanguagePattern("#i[^]*'fk_inv_cust'",
                           Rows({Text("refing"), Text("refced")}, {{"shop", "cust"}, {"custid", "custid"}}));
  ServeEmptyCatalogue(server);
}

// Numbering starts at 1, so the first table is t0001 with id 1001, the id the name lookup of the
// uniform rules returns. Three tables give 1001 to 1003, and a count of 0 gives an empty list.
// Past 9999 the names simply grow a digit, which the buffer has room for.
std::vector<ScriptTable> UniformTables(int count) {
  std::vector<ScriptTable> tables;
  for (int i = 1; i <= count; ++i) {
    char name[16];
    snprintf(name, sizeof name, "t%04d", i);
    tables.push_back({name, 1000 + i});
  }
  return tables;
}

// No pattern contains a table id, so one short list serves a run of any length and every table
// gets the same columns, key and index. The name lookup can answer 1001 throughout because the
// foreign key served here goes to t0001. The catch-all has to stay at the end.
std::vector<LanguageRule> UniformRepositoryRules() {
  // Anchored patterns, so that the server's matching costs little.
  return {
      {"^SELECT COL\\.ColNam, DTP\\.DtpNam, ", Rows(ColumnsInfoColumns(), OrdColumns())},
      {"^SELECT COL\\.ColNam\r\n  FROM VUDI\\.\\.Col COL ", Rows({Text("ColNam")}, {{"ordno"}})},
      {"^SELECT COL\\.ColNam, COL\\.ColNul\r\n", Rows({Text("ColNam"), Byte("ColNul")}, {{"ordno", "0"}})},
      {"^SELECT IDX\\.IdIdx, ",
       Rows({Int("IdIdx"), Text("IdxNam"), Int("IdxNat")}, {{"21", "by_custid", "0"}})},
      {"^ CREATE TABLE #REF [^]*\\(ACCa\\.IdClr = ",
       Couples({{"fk_to_first", "custid", "shop", "t0001", "ordno"}})},
      {"^ CREATE TABLE #REF [^]*\\(ACCb\\.IdCle = ", Couples({})},
      {"^SELECT COL\\.ColNam\r\n  FROM VUDI\\.\\.IdxCol ", Rows({Text("ColNam")}, {{"custid"}})},
      CodeTypeRule(),
      {"^SELECT TAB\\.IdTab", Rows({Int("IdTab")}, {{"1001"}})},
      EmptyCatalogueRule(),
  };
}

void ServeUniformRepository(tdsfake::Server& server) {
  for (const LanguageRule& rule : UniformRepositoryRules()) server.OnLanguagePattern(rule.regex, rule.reply);
}

}  // namespace schemagen::testing
