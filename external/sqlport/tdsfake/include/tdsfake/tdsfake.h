// tdsfake: a scriptable TDS 5.0 server for tests. It listens on a loopback
// port, accepts or refuses logins, answers language requests and RPCs by
// rules (exact text or pattern) with scripted replies, and records every
// request it received. A test fixture only.
#pragma once

#include <tdsfake/tdsfake_export.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace tdsfake {

enum class ColumnType {
  Int,
  SmallInt,
  TinyInt,
  Bit,
  Char,
  VarChar,
  Text,
  DateTime,
  SmallDateTime,
  Numeric,
  Money
};

struct Column {
  std::string name;
  ColumnType type = ColumnType::VarChar;
  int size = 30;  // char and varchar length
  bool nullable = true;
  int precision = 18;  // numeric
  int scale = 0;
};

// A value written as text ("42", "abc", "2024-01-31 13:45:10.500",
// "12.3400"); no value is NULL.
using Cell = std::optional<std::string>;
using Row = std::vector<Cell>;

struct ResultSet {
  std::vector<Column> columns;
  std::vector<Row> rows;
  // The rows are sent this many times over (for long result sets).
  size_t repeat = 1;
};

struct Message {
  int32_t number = 0;
  int state = 1;
  int severity = 0;
  std::string text;
  int line = 1;
};

struct OutputValue {
  std::string name;
  Column format;
  Cell value;
};

// What the server sends for a matched request, in order.
class TDSFAKE_EXPORT Reply {
 public:
  // A result set followed by its done count.
  Reply& Rows(ResultSet set);
  // A done count of a statement without rows.
  Reply& Done(int32_t count);
  // An informational message or an error, with their severities.
  Reply& Info(Message message);
  Reply& Error(Message message);
  // An error ending its statement as failed.
  Reply& Fail(Message message);
  // A pause before the next step (a cancel from the client cuts it short).
  Reply& Delay(int milliseconds);
  // Return status and OUTPUT values of a procedure.
  Reply& Status(int32_t status);
  Reply& Outputs(std::vector<OutputValue> values);
  // Closes the connection at this point.
  Reply& Drop();

  struct Step;
  const std::vector<std::shared_ptr<const Step>>& steps() const { return steps_; }

 private:
  std::vector<std::shared_ptr<const Step>> steps_;
};

// One parameter of a recorded RPC.
struct Parameter {
  std::string name;
  int type = 0;  // the TDS type code sent
  bool output = false;
  Cell value;
};

struct Request {
  enum class Kind { Login, Language, Rpc, Cancel };
  Kind kind = Kind::Language;
  int connection = 0;  // 1 for the first connection accepted, and so on
  // Language: the text; RPC: the procedure name; login: the user name.
  std::string text;
  std::vector<Parameter> parameters;
  // Login only; the password itself is never recorded.
  std::string host, application;
  bool loginAccepted = false;
  // The connection's current database when the request came.
  std::string database;
};

// A rule answered by the test: the reply to a request, or nothing to let
// the following rules try. Called on the connection's own thread, without
// the server's lock, so it may use the server's other functions.
using Answer = std::function<std::optional<Reply>(const Request& request)>;

class TDSFAKE_EXPORT Server {
 public:
  Server();
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // Listens on 127.0.0.1 (port 0 picks a free one); false on failure.
  bool Start(uint16_t port = 0);
  uint16_t port() const;
  // Closes every connection and stops listening.
  void Stop();

  // Only this user and password may log in (the default accepts any).
  void RequireLogin(const std::string& user, const std::string& password);
  // Databases that "use" accepts, besides master and tempdb.
  void AddDatabase(const std::string& name);

  // Rules, tried in the order added; a rule used `times` times (when given)
  // no longer matches.
  void OnLanguage(const std::string& text, Reply reply, int times = -1);
  void OnLanguagePattern(const std::string& regex, Reply reply, int times = -1);
  void OnRpc(const std::string& name, Reply reply, int times = -1);
  void OnRpcPattern(const std::string& regex, Reply reply, int times = -1);
  // Rules answered by `answer`, tried in order with the others.
  void OnLanguageAnswer(Answer answer);
  void OnRpcAnswer(Answer answer);
  // Language texts answered by one look-up before the rules are tried: a
  // text of the table gets its reply each time it comes.
  void OnLanguageTexts(std::unordered_map<std::string, Reply> replies);

  // Every request received so far, in order.
  std::vector<Request> Requests() const;
  // The language texts received (without logins, RPCs and cancels).
  std::vector<std::string> LanguageTexts() const;
  void ClearRequests();

  // Writes a FreeTDS configuration naming this server `serverName`.
  bool WriteConfig(const std::string& path, const std::string& serverName) const;

  struct State;

 private:
  std::shared_ptr<State> state_;
};

// Adds the rules, logins and databases of a script to `server`; false with
// the line's number and reason in *error on a line it cannot read. Lines:
//   login USER PASSWORD        database NAME
//   language TEXT | pattern REGEX | rpc NAME | rpcpattern REGEX   (a rule)
// then the rule's steps:
//   columns NAME:TYPE[(N)|(P,S)][!] ...   ("!" for NOT NULL)
//   row CELL|CELL|...  (NULL for a null cell)     repeat N
//   done N   info|error|fail NUMBER SEVERITY TEXT   status N
//   output NAME:TYPE VALUE   delay MS   drop
// TYPE is int, smallint, tinyint, bit, char, varchar, text, datetime,
// smalldatetime, numeric or money; '#' starts a comment line.
TDSFAKE_EXPORT bool LoadScript(Server& server, const std::string& script, std::string* error);

}  // namespace tdsfake
