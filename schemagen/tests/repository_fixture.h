// A repository and a target database served by tdsfake, a script file, and
// the host's sequence of script calls over a list of tables. No test
// framework here: the benchmark uses it too.
#pragma once

#include <schemagen/schemagen.h>
#include <sqlport/sqlport.h>
#include <tdsfake/tdsfake.h>

#include <cstdint>
#include <string>
#include <vector>

namespace schemagen::testing {

// One table the script generates: its name and repository id.
struct ScriptTable {
  std::string name;
  int32_t id;
};

// The server, the connection and the script file of one generation.
class ScriptSession {
 public:
  struct Call {
    std::string what;
    int32_t result;
  };

  // Starts the server (with the databases shop and VUDI), connects and
  // opens an empty script file; false on failure. The record generates for
  // System 10, updates the repository and drops existing tables, without
  // confirmations.
  bool Open();
  void Close();
  // Header, lock run, drops, creates, indexes, alters, declarations, rebind,
  // reference import, restore, batch status, unlock and end, over `tables`.
  void RunHostSequence(const std::vector<ScriptTable>& tables);
  // The script file's whole text.
  std::string ScriptText() const;

  // Empties the script file and forgets the calls and requests so far.
  void Restart();

  tdsfake::Server server;
  DBPROCESS* connection = nullptr;
  std::vector<Call> calls;

 private:
  void Run(uint32_t bits, char mode, const std::string& what);

  std::string directory;
  std::string scriptPath;
  int scriptFile = -1;
  ScriptParams params{};
};

// The small repository of the shop: the tables cust (id 11) and ord (id
// 12), a foreign key from ord to cust, an index on ord and the user datatype
// code_type; on the server the constraints of inv and ord reference cust.
void ServeShopRepository(tdsfake::Server& server);
// The tables of the shop, in the order the host takes them.
std::vector<ScriptTable> ShopTables();

// A language rule of a served repository: its pattern and its reply.
struct LanguageRule {
  std::string regex;
  tdsfake::Reply reply;
};

// `count` tables t0001... (ids from 1001) that all have the rows of ord,
// their foreign key going to t0001; for long runs. The rules in the order
// the server tries them, and the server given them.
std::vector<LanguageRule> UniformRepositoryRules();
void ServeUniformRepository(tdsfake::Server& server);
std::vector<ScriptTable> UniformTables(int count);

}  // namespace schemagen::testing
