// The text form of tdsfake's rules, for the program.
#include <cstdlib>
#include <map>
#include <sstream>

#include "reply_steps.h"

namespace tdsfake {
namespace {

// Reads NAME:TYPE[(N)|(P,S)][!]. "price:numeric(12,4)!" gives the name "price", precision 12,
// scale 4 and no nulls. Properties the text leaves out keep the values the caller passed in, and a
// false result can leave the column partly filled.
bool ParseColumn(const std::string& text, Column& column) {
  static const std::map<std::string, ColumnType> types = {{"int", ColumnType::Int},
                                                          {"smallint", ColumnType::SmallInt},
                                                          {"tinyint", ColumnType::TinyInt},
                                                          {"bit", ColumnType::Bit},
                                                          {"char", ColumnType::Char},
                                                          {"varchar", ColumnType::VarChar},
                                                          {"text", ColumnType::Text},
                                                          {"datetime", ColumnType::DateTime},
                                                          {"smalldatetime", ColumnType::SmallDateTime},
                                                          {"numeric", ColumnType::Numeric},
                                                          {"money", ColumnType::Money}};
  size_t colon = text.find(':');
  if (colon == std::string::npos) return false;
  column.name = text.substr(0, colon);
  std::string type = text.substr(colon + 1);
  // The '!' comes off first so that a closing parenthesis is then the last character, as the check
  // below expects.
  if (!type.empty() && type.back() == '!') {
    column.nullable = false;
    type.pop_back();
  }
  size_t open = type.find('(');
  std::string arguments;
  if (open != std::string::npos) {
    if (type.back() != ')') return false;
    // The 2 covers both parentheses: "numeric(12,4)" has 13 characters and opens at 7, so 4
    // characters remain, "12,4".
    arguments = type.substr(open + 1, type.size() - open - 2);
    type = type.substr(0, open);
  }
  // Type names match in lower case only.
  auto found = types.find(type);
  if (found == types.end()) return false;
  column.type = found->second;
  // A bit column is NOT NULL with or without the '!'.
  if (column.type == ColumnType::Bit) column.nullable = false;
  if (!arguments.empty()) {
    size_t comma = arguments.find(',');
    // atoi stops at the comma, so "12,4" gives 12 here.
    int first = std::atoi(arguments.c_str());
    if (column.type == ColumnType::Numeric) {
      column.precision = first;
      column.scale = comma == std::string::npos ? 0 : std::atoi(arguments.c_str() + comma + 1);
    } else {
      column.size = first;
    }
  }
  return true;
}

// Splits at each bar, so there is one cell more than there are bars: "1|NULL|" gives "1", a null
// and an empty string. Spaces around a cell are kept, and only the exact text NULL becomes a null.
Row ParseRow(const std::string& text) {
  Row row;
  size_t start = 0;
  for (;;) {
    size_t bar = text.find('|', start);
    std::string cell = text.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
    row.push_back(cell == "NULL" ? Cell() : Cell(cell));
    if (bar == std::string::npos) return row;
    start = bar + 1;
  }
}

// Builds one rule's reply from its step lines.
class RuleBuilder {
 public:
  // The pending set and outputs are not reset here; LoadScript calls Finish first, which has
  // already emptied them.
  void Start(Server* server, const std::string& kind, const std::string& match) {
    server_ = server;
    kind_ = kind;
    match_ = match;
    reply_ = Reply();
    active_ = true;
  }
  // Moves what the lines have gathered into the reply, the result set before the output values.
  // Rows and outputs arrive one line at a time, so their step can be added only once a later line
  // or the end of the rule closes the group.
  void FlushSet() {
    if (set_) reply_.Rows(*set_);
    set_.reset();
    if (!outputs_.empty()) reply_.Outputs(outputs_);
    outputs_.clear();
  }
  // Registers the gathered rule under its kind. No use count is passed, so a scripted rule keeps
  // matching. Does nothing when no rule is open, as before the first one.
  void Finish() {
    if (!active_) return;
    FlushSet();
    if (kind_ == "language") server_->OnLanguage(match_, reply_);
    if (kind_ == "pattern") server_->OnLanguagePattern(match_, reply_);
    if (kind_ == "rpc") server_->OnRpc(match_, reply_);
    if (kind_ == "rpcpattern") server_->OnRpcPattern(match_, reply_);
    active_ = false;
  }
  bool active() const { return active_; }
  Reply& reply() { return reply_; }
  std::optional<ResultSet>& set() { return set_; }
  std::vector<OutputValue>& outputs() { return outputs_; }

 private:
  Server* server_ = nullptr;
  std::string kind_, match_;
  Reply reply_;
  std::optional<ResultSet> set_;
  std::vector<OutputValue> outputs_;
  bool active_ = false;
};

// The number and severity are required and the text may be empty. "50000 16 bad thing" gives
// 50000, 16 and "bad thing", while state and line keep their defaults.
bool ParseMessage(std::istringstream& words, Message& message) {
  if (!(words >> message.number >> message.severity)) return false;
  std::getline(words >> std::ws, message.text);
  return true;
}

}  // namespace

// Applies the script as it reads it. On a bad line, the logins, databases and finished rules
// before it stay in the server, but the rule being built is dropped.
bool LoadScript(Server& server, const std::string& script, std::string* error) {
  std::istringstream lines(script);
  std::string line;
  int number = 0;
  RuleBuilder rule;
  // Captures the line counter by reference, so the message names the line being read at the time
  // of the call.
  auto fail = [&](const std::string& reason) {
    if (error) *error = "line " + std::to_string(number) + ": " + reason;
    return false;
  };
  while (std::getline(lines, line)) {
    ++number;
    std::istringstream words(line);
    std::string keyword;
    if (!(words >> keyword) || keyword[0] == '#') continue;
    std::string rest;
    // Keeps the spacing inside the text, which matters for language rules compared exactly. The
    // stream made from it below serves keywords that read word by word.
    std::getline(words >> std::ws, rest);
    std::istringstream arguments(rest);
    if (keyword == "login") {
      std::string user, password;
      arguments >> user >> password;
      server.RequireLogin(user, password);
    } else if (keyword == "database") {
      server.AddDatabase(rest);
    } else if (keyword == "language" || keyword == "pattern" || keyword == "rpc" || keyword == "rpcpattern") {
      // A new rule line is what ends the previous rule, so rules reach the server in script order,
      // the order they are tried in.
      rule.Finish();
      rule.Start(&server, keyword, rest);
    } else if (!rule.active()) {
      // Tested before the step keywords, so a misspelt keyword ahead of the first rule is reported
      // this way too.
      return fail("'" + keyword + "' outside a rule");
    } else if (keyword == "columns") {
      // An earlier result set goes into the reply before the new columns take its place.
      rule.FlushSet();
      ResultSet set;
      std::string text;
      while (arguments >> text) {
        Column column;
        if (!ParseColumn(text, column)) return fail("bad column '" + text + "'");
        set.columns.push_back(column);
      }
      rule.set() = set;
    } else if (keyword == "row" || keyword == "repeat") {
      // Any step that flushes also closes the set, so a row after "done" needs a new "columns"
      // line.
      if (!rule.set()) return fail("'" + keyword + "' before 'columns'");
      if (keyword == "row") rule.set()->rows.push_back(ParseRow(rest));
      if (keyword == "repeat") rule.set()->repeat = std::strtoull(rest.c_str(), nullptr, 10);
    } else if (keyword == "output") {
      OutputValue value;
      std::string column;
      arguments >> column;
      if (!ParseColumn(column, value.format)) return fail("bad output '" + column + "'");
      value.name = value.format.name;
      std::string text;
      std::getline(arguments >> std::ws, text);
      value.value = text == "NULL" ? Cell() : Cell(text);
      // Consecutive output lines collect into a single Outputs step.
      rule.outputs().push_back(value);
    } else {
      // Flushing first keeps the script's order: "columns", "row", "status 0" becomes a Rows step
      // and then a Status step.
      rule.FlushSet();
      Message message;
      if (keyword == "done") {
        rule.reply().Done(std::atoi(rest.c_str()));
      } else if (keyword == "status") {
        rule.reply().Status(std::atoi(rest.c_str()));
      } else if (keyword == "delay") {
        rule.reply().Delay(std::atoi(rest.c_str()));
      } else if (keyword == "drop") {
        rule.reply().Drop();
      } else if (keyword == "info" || keyword == "error" || keyword == "fail") {
        if (!ParseMessage(arguments, message)) return fail("bad message");
        if (keyword == "info") rule.reply().Info(message);
        if (keyword == "error") rule.reply().Error(message);
        if (keyword == "fail") rule.reply().Fail(message);
      } else {
        return fail("unknown keyword '" + keyword + "'");
      }
    }
  }
  // The last rule has no following rule line to register it.
  rule.Finish();
  return true;
}

}  // namespace tdsfake
