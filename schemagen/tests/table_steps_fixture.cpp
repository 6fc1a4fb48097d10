#include "table_steps_fixture.h"

#include "file_contents.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "creat_db.h"
#include "output_recorder.h"
#include "pr_schemagen.h"
#include "schemagen_module.h"
#include "syb_tbls.h"

namespace schemagen::testing {
namespace {

// Hands back the canned answer of `name` for `argument`.
template <typename Out>
int32_t Reply(const std::string& name, const std::string& argument, Out** out) {
  Canned().calls.push_back(name + "(" + argument + ")");
  const Answer* answer = Canned().Find(name, argument);
  // The caller gets a bare pointer, so the text needs an owner that outlives this function. One
  // string is kept per query name, which means that a second call of the same query replaces the
  // text handed out by the first.
  static std::map<std::string, std::string> texts;  // stay valid after the call
  // A query without an answer behaves like one that found no rows: count 0 and an empty text, not
  // a null pointer.
  if (!answer) {
    *out = const_cast<Out*>("");
    return 0;
  }
  std::string& kept = texts[name];
  kept = answer->text;
  *out = answer->nullText ? nullptr : const_cast<Out*>(kept.c_str());
  // The count is returned as it was set, even if it does not fit the text or the text is null, so
  // tests can play failures and contradictory answers.
  return answer->count;
}

std::string Id(int32_t id) { return std::to_string(id); }

int32_t ColumnsInfo(void*, int32_t, int32_t id, char** out) { return Reply("ColumnsInfo", Id(id), out); }
int32_t ColsWithSystemType(void*, int32_t, int32_t id, char** out) {
  return Reply("ColsWithSystemType", Id(id), out);
}
int32_t ColsWithSystemTypeEx(void*, int32_t, int32_t id, char** out) {
  return Reply("ColsWithSystemTypeEx", Id(id), out);
}
// Version and level are ignored here and in Coming; the table id alone selects the answer.
int32_t Going(void*, int32_t, int32_t, int32_t id, char** out) { return Reply("Going", Id(id), out); }
int32_t Coming(void*, int32_t, int32_t, int32_t id, char** out) { return Reply("Coming", Id(id), out); }
int32_t IndexesList(void*, int32_t, int32_t id, char** out) { return Reply("IndexesList", Id(id), out); }
int32_t IndexColumns(void*, int32_t, int32_t id, char** out) { return Reply("IndexColumns", Id(id), out); }
int32_t PKColumns(void*, int32_t, int32_t id, char** out) { return Reply("PKColumns", Id(id), out); }
int32_t PKorUC(void*, int32_t, int32_t id, char** out) { return Reply("PKorUC", Id(id), out); }
int32_t UdtAttributes(void*, const char* name, const char*, char* base, uint8_t* length, uint8_t* precision,
                      uint8_t* scale, int32_t* nullable, int32_t* identity) {
  Canned().calls.push_back(std::string("UdtAttributes(") + name + ")");
  auto found = Canned().udts.find(name);
  // An unknown datatype returns 0 before any output is written, so the caller's variables keep
  // their values.
  if (found == Canned().udts.end()) return 0;
  strcpy(base, found->second.base.c_str());
  *length = found->second.length;
  *precision = found->second.precision;
  *scale = found->second.scale;
  *nullable = found->second.nullable;
  *identity = found->second.identity;
  return 1;
}
int32_t VudiId(void*, const char*, const char* table) {
  Canned().calls.push_back(std::string("VudiId(") + table + ")");
  auto found = Canned().ids.find(table);
  return found == Canned().ids.end() ? 0 : found->second;
}
int32_t SstColumns(void*, hmap_handle, int32_t, const char*, const char* table, const char** out) {
  return Reply("SstColumns", table, out);
}
int32_t SstFkToDrop(void*, hmap_handle, int32_t, const char*, const char* table, const char** out) {
  return Reply("SstFkToDrop", table, out);
}
int32_t SstRules(void*, hmap_handle, const char*, const char* table, const char** out) {
  return Reply("SstRules", table, out);
}
// The key is the constraint name and not the table, so one test can give different answers for
// several constraints of the same table.
int32_t SstOneConstraint(void*, hmap_handle, int32_t, const char*, const char*, const char* constraint,
                         const char** out) {
  return Reply("SstOneConstraint", constraint, out);
}
int32_t SstA2X(void*, hmap_handle, const char*, const char* table, const char** out) {
  return Reply("SstA2X", table, out);
}
int32_t SstX2B(void*, hmap_handle, const char*, const char* table, const char** out) {
  return Reply("SstX2B", table, out);
}
int32_t SstFK2PK(void*, hmap_handle, const char*, const char* table, const char** out) {
  return Reply("SstFK2PK", table, out);
}
int32_t SstPK2FK(void*, hmap_handle, const char*, const char* table, const char** out) {
  return Reply("SstPK2FK", table, out);
}
const char* SstOwner(void*, const char* database, const char* name, const char*) {
  std::string key = std::string(database) + "." + name;
  Canned().calls.push_back("SstOwner(" + key + ")");
  auto found = Canned().owners.find(key);
  // The pointer refers to the string inside the owners map, so it is valid until that entry is
  // changed or Canned() is replaced.
  return found == Canned().owners.end() ? "" : found->second.c_str();
}
int32_t IsUdt(const char* datatype) {
  for (const std::string& name : Canned().userTypes)
    if (name == datatype) return 1;
  return 0;
}
// Any non-null pointer counts as a live connection, which is why SetUp can pass the made-up value
// 1.
bool IsDead(void* connection) { return connection == nullptr; }
int32_t ScriptPart(ScriptParams* params, uint32_t part) {
  Canned().parts.push_back(part);
  char text[64];
  snprintf(text, sizeof text, "<part 0x%x>\r\n", part);
  // Writes a recognisable line such as <part 0x1000004> in place of the real part, so tests can
  // check where in the script it was placed as well as that it was requested.
  APPEND(params->ScriptFile, text);
  return 1;
}

}  // namespace

// An answer set for "SstOneConstraint(fk_a)" wins over one set for plain "SstOneConstraint", which
// serves every other argument. A null result means that neither exists.
const Answer* CannedQueries::Find(const std::string& name, const std::string& argument) {
  auto found = answers.find(name + "(" + argument + ")");
  if (found != answers.end()) return &found->second;
  found = answers.find(name);
  return found == answers.end() ? nullptr : &found->second;
}

CannedQueries& Canned() {
  static CannedQueries canned;
  return canned;
}

// The block rolls everything back on an error or when @@trancount is already 2, then opens
// transactions until it is 2 again. That value is the script's mark for a cancelled batch, which
// later blocks test with @@trancount<2.
std::string ErrorBlock(int indent, int marker) {
  std::string pad(indent, ' ');
  return pad + "IF (@@error!=0) OR (@@trancount=2)\r\n" + pad + "BEGIN\r\n" + pad +
         "  WHILE ( @@trancount > 0 ) ROLLBACK TRAN\r\n" + pad +
         "  PRINT '  ==>ERROR: Whole batch cancelled, sorry. [Marker #" + std::to_string(marker) + "]'\r\n" +
         pad + "  WHILE ( @@trancount < 2 ) BEGIN TRAN\r\n" + pad + "END\r\n";
}

ScriptParams StepParams(int32_t file, void* connection) {
  // The empty braces set every field not assigned below to zero, so options such as
  // UpdateRepository and PrintConfirmations are off until a test turns them on.
  ScriptParams params{};
  params.TSqlVersion = TSQL_SYSTEM_10;
  params.ScriptFile = file;
  params.Database = "Shop";
  params.Table = "orders";
  params.TableId = 7;
  params.StatusLevel = STATUS_ANY;
  params.Connection = connection;
  return params;
}

void TableStepTest::SetUp() {
  // mkstemp overwrites the XXXXXX with the real name, so the template has to be written afresh
  // each time; Restart runs SetUp again on the same object.
  snprintf(path, sizeof path, "/tmp/schemagen-steps-XXXXXX");
  fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  saved = Queries();
  // The entries are matched by position. Several functions share a signature, for example
  // ColsWithSystemType and ColsWithSystemTypeEx, so swapping two of them would still compile and
  // answer the wrong query.
  Queries() = TableQueries{ColumnsInfo,
                           ColsWithSystemType,
                           ColsWithSystemTypeEx,
                           Going,
                           Coming,
                           IndexesList,
                           IndexColumns,
                           PKColumns,
                           PKorUC,
                           UdtAttributes,
                           VudiId,
                           SstColumns,
                           SstFkToDrop,
                           SstRules,
                           SstOneConstraint,
                           SstA2X,
                           SstX2B,
                           SstFK2PK,
                           SstPK2FK,
                           SstOwner,
                           IsUdt,
                           ScriptPart,
                           IsDead};
  Canned() = CannedQueries{};
  // The lists belong to the module and keep entries from earlier tests. 'R' empties a list and
  // needs no names.
  SybTbls_AddOrDropTableInList('R', nullptr, nullptr);
  SybTbls_AddOrDropUdtInList('R', nullptr, nullptr);
  SybTbls_AddOrDropConstraintInList('R', nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                    nullptr);
  ResetWriterState();
  CreateDB_AddTSQLForErrors(nullptr, 0);
  Common_SetGapFromLastGO(0);
  OutputRecorder::Lines().clear();
  State().output = OutputRecorder::Callback;
  // Draining comes after the resets, so that a test starts without error numbers left by them or
  // by an earlier test.
  DrainErrorNumbers();
  params = StepParams(fd, reinterpret_cast<void*>(1));
}

void TableStepTest::TearDown() {
  Queries() = saved;
  State().output = nullptr;
  close(fd);
  unlink(path);
}

std::string TableStepTest::Contents() const { return schemagen::testing::ReadFileContents(path); }

std::string TableStepTest::Output() const { return OutputRecorder::All(); }

}  // namespace schemagen::testing
