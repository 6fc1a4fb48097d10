/*
 * Simulates a server's catalogue by matching request texts and answering from in-memory state.
 * Serve hooks it into the fake server; language requests then go through the install rules first
 * and the per-database procedure rules second, and an empty optional hands the request on to the
 * server's other rules. Tests set up and inspect the same state through the public methods. One
 * mutex guards that state, and the private AnswerInstall relies on its caller already holding it.
 */
#include "fake_catalogue.h"

#include <regex>

using tdsfake::ColumnType;
using tdsfake::Reply;
using tdsfake::ResultSet;

namespace {

// Returned by the option lookup and expected back in the syscurconfigs query, so both rules have
// to use this one constant.
constexpr int kAllowUpdatesNumber = 102;

// An empty list still gives a result set with its column but no rows, which is how "not found" is
// reported.
ResultSet Names(const std::vector<std::string>& names) {
  ResultSet set;
  set.columns = {{"name", ColumnType::VarChar, 30}};
  for (const std::string& name : names) set.rows.push_back({name});
  return set;
}

ResultSet Integer(int value) {
  ResultSet set;
  set.columns = {{"value", ColumnType::Int}};
  set.rows = {{std::to_string(value)}};
  return set;
}

// The whole text has to match, not just a part. The match keeps iterators into the text, so the
// string must outlive it.
bool Match(const std::string& text, const std::regex& pattern, std::smatch* match) {
  return std::regex_match(text, *match, pattern);
}

// Compiles each pattern once, ignoring case. The cache key is the pointer, not the characters, so
// pass string literals: a reused buffer would get back the expression of its earlier content. Map
// nodes do not move, so returned references survive later insertions.
const std::regex& Pattern(const char* text) {
  static std::map<const char*, std::regex> compiled;
  static std::mutex mutex;
  std::lock_guard<std::mutex> lock(mutex);
  auto it = compiled.find(text);
  if (it == compiled.end()) it = compiled.emplace(text, std::regex(text, std::regex::icase)).first;
  return it->second;
}

}  // namespace

// The handlers capture this object, so it has to outlive the last request the server handles.
void FakeCatalogue::Serve(tdsfake::Server& server) {
  server.OnLanguageAnswer([this](const tdsfake::Request& request) { return Answer(request); });
  server.OnRpcAnswer([this](const tdsfake::Request& request) { return AnswerProcedure(request); });
  for (const char* database : {"VUDI", "sybsystemprocs", "QV_bookshop"}) server.AddDatabase(database);
}

// A missing or null first parameter is not recorded, yet the call still reports status 0.
std::optional<Reply> FakeCatalogue::AnswerProcedure(const tdsfake::Request& request) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (request.text != "VUDI..Ref_ComputeRefTyp") return std::nullopt;
  if (!request.parameters.empty() && request.parameters[0].value)
    computed_.push_back(std::stoi(*request.parameters[0].value));
  return Reply().Status(0);
}

// Call with mutex_ held; locking again here would deadlock. Most rules compare the exact text, so
// a change of case or spacing in a request makes it miss its rule.
std::optional<Reply> FakeCatalogue::AnswerInstall(const std::string& text) {
  std::smatch m;
  const auto count = [](bool yes) { return Reply().Rows(Integer(yes ? 1 : 0)); };
  if (text == "if exists (select '' from master..sysdatabases where name = 'VUDI') select 1 else select 0" ||
      text == "select count(*) from master..sysdatabases where name = 'VUDI'")
    return count(repository_.database);
  // The table counts only inside an existing database: a repository of {false, true} answers 0.
  if (text == "select count(*) from VUDI..sysobjects where name = 'Parms' and type = 'U'")
    return count(repository_.database && repository_.parms);
  if (text == "select count(*) from VUDI..Parms where Lib = 'Id' and IntVal > 9999")
    return count(repository_.highIds);
  if (text ==
      "select count(*) from VUDI..syscolumns where id = object_id ( 'VUDI..Ref' ) and name = 'RefTyp'")
    return count(repository_.refTyp);
  // The first group is the database and the second the procedure, so "VUDI..sysobjects" with name
  // 'Abc' looks up Abc under VUDI, whatever database the request came from.
  if (Match(text,
            Pattern(R"(select count\(\*\) from (\w+)\.\.sysobjects where type = 'P' and name = '(\w+)')"),
            &m))
    return count(procedures_[m[1].str()].count(m[2].str()) > 0);
  // The password may be anything. A second add without a drop in between fails, because the set
  // already holds the login.
  if (Match(text, Pattern(R"(sp_addlogin 'VUDI', '.*', 'VUDI')"), &m)) {
    if (!logins_.insert("VUDI").second) return Reply().Fail({15025, 1, 16, "Login already exists.", 1});
    return Reply().Done(0);
  }
  if (text == "sp_droplogin VUDI") {
    if (refuseDropLogin_) return Reply().Fail({15175, 1, 16, "Login 'VUDI' is still in use.", 1});
    logins_.erase("VUDI");
    return Reply().Done(0);
  }
  if (text == "select id from sysobjects where name = 'sysusermessages' and type = 'S'")
    return Reply().Rows(Names(userMessages_ ? std::vector<std::string>{"19"} : std::vector<std::string>{}));
  if (text == "select name from master..syslanguages where name != 'us_english'")
    return Reply().Rows(Names(languages_));
  if (text == "select IdRef from VUDI..Ref") {
    ResultSet set;
    set.columns = {{"IdRef", ColumnType::Int}};
    for (int id : repository_.refIds) set.rows.push_back({std::to_string(id)});
    return Reply().Rows(set);
  }
  if (text == "select count (*) from master..sysdatabases where name = 'QV_bookshop'")
    return count(bookshopDatabase_);
  // Takes the database's procedures with it. With keepOnDrop the reply is the same but nothing
  // changes, so the failure shows only when the caller checks for the database again.
  if (text == "drop database VUDI") {
    if (!repository_.keepOnDrop) {
      repository_.database = repository_.parms = false;
      procedures_.erase("VUDI");
    }
    return Reply().Done(0);
  }
  return std::nullopt;
}

std::optional<Reply> FakeCatalogue::Answer(const tdsfake::Request& request) {
  std::lock_guard<std::mutex> lock(mutex_);
  const std::string& text = request.text;
  if (auto reply = AnswerInstall(text)) return reply;
  // Procedure rules below work on the request's current database; a first request from a database
  // creates its empty entry.
  auto& here = procedures_[request.database];
  std::smatch m;
  if (Match(
          text,
          Pattern(
              R"(select name from sysobjects where (?:name = '(\w+)' and type = 'P'|type = 'P' and name = '(\w+)'))"),
          &m)) {
    // Only one of the two alternatives takes part in a match, so the name is in whichever group
    // matched.
    const std::string name = m[1].matched ? m[1].str() : m[2].str();
    return Reply().Rows(
        Names(here.count(name) ? std::vector<std::string>{name} : std::vector<std::string>{}));
  }
  // Only the start of a create text is matched: it may be long.
  if (std::regex_search(text, m, Pattern(R"(\s*create\s+proc(?:edure)?\s+(\w+))"),
                        std::regex_constants::match_continuous)) {
    // A duplicate is refused and the stored text stays as it was; callers have to drop before they
    // create again.
    if (here.count(m[1].str()))
      return Reply().Fail(
          {2714, 1, 16, "There is already an object named '" + m[1].str() + "' in the database.", 1});
    here[m[1].str()] = {text, false};
    return Reply().Done(0);
  }
  if (Match(text, Pattern(R"(drop proc (\w+))"), &m)) {
    // Checked before existence, so a name marked this way is answered as done even when no such
    // procedure is stored.
    if (undroppable_.count(m[1].str())) return Reply().Done(0);
    if (!here.erase(m[1].str()))
      return Reply().Fail(
          {3701, 1, 11, "Cannot drop the procedure '" + m[1].str() + "', because it does not exist.", 1});
    return Reply().Done(0);
  }
  if (Match(text,
            Pattern(R"(delete from syscomments where id = object_id \( '(\w+)' \)|exec sp_hidetext '(\w+)')"),
            &m)) {
    // Both ways of hiding get the same reply, also for an unknown procedure or one kept visible.
    // Whether hiding worked can be learned only by asking for the text.
    const std::string name = m[1].matched ? m[1].str() : m[2].str();
    if (auto it = here.find(name); it != here.end() && !visible_.count(name)) it->second.hidden = true;
    return Reply().Done(1);
  }
  // Hidden and missing procedures look alike here: done, with no rows. Otherwise one row carries
  // at most the first 200 characters.
  if (Match(text, Pattern(R"(sp_helptext (\w+))"), &m)) {
    auto it = here.find(m[1].str());
    if (it == here.end() || it->second.hidden) return Reply().Done(0);
    return Reply().Rows(Names({it->second.text.substr(0, 200)}));
  }
  if (Match(text, Pattern(R"(grant execute on (\w+) to public|checkpoint)"), &m)) return Reply().Done(0);
  if (text == "select number from master..spt_values where type='C' and name='allow updates' and number >=0")
    return Reply().Rows(Integer(kAllowUpdatesNumber));
  // Second step of reading the option: the number from the rule above, 102, has to come back as
  // "config=102" to get the current value.
  if (text == "select value from master..syscurconfigs where config=" + std::to_string(kAllowUpdatesNumber))
    return Reply().Rows(Integer(allowUpdates_));
  // Takes effect at once; the reconfigure requests are merely acknowledged. A value other than 0
  // or 1 does not match this rule.
  if (Match(text, Pattern(R"(sp_configure 'allow updates', ([01]))"), &m)) {
    allowUpdates_ = std::stoi(m[1].str());
    return Reply().Done(0);
  }
  if (text == "reconfigure with override" || text == "reconfigure ") return Reply().Done(0);
  // Database changes are passed on even when everything else is accepted, so the server's own
  // rules can handle them.
  if (acceptOthers_ && text.rfind("use ", 0) != 0) return Reply().Done(0);
  return std::nullopt;
}

// Returns a copy, so callers can read it without the lock. An unknown database gives an empty map
// and is not added.
std::map<std::string, FakeCatalogue::Procedure> FakeCatalogue::Procedures(const std::string& database) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = procedures_.find(database);
  return it == procedures_.end() ? std::map<std::string, Procedure>{} : it->second;
}

// Takes no lock itself because Procedures does.
bool FakeCatalogue::HasProcedure(const std::string& database, const std::string& name) const {
  return Procedures(database).count(name) > 0;
}

// Replaces a procedure of the same name and starts out hidden, unlike one made by a create
// request, so sp_helptext shows nothing for it.
void FakeCatalogue::AddProcedure(const std::string& database, const std::string& name,
                                 const std::string& text) {
  std::lock_guard<std::mutex> lock(mutex_);
  procedures_[database][name] = {text, true};
}

void FakeCatalogue::RemoveProcedure(const std::string& database, const std::string& name) {
  std::lock_guard<std::mutex> lock(mutex_);
  procedures_[database].erase(name);
}

// Applies to the name in every database, as does KeepTextVisible.
void FakeCatalogue::KeepOnDrop(const std::string& name) {
  std::lock_guard<std::mutex> lock(mutex_);
  undroppable_.insert(name);
}

void FakeCatalogue::KeepTextVisible(const std::string& name) {
  std::lock_guard<std::mutex> lock(mutex_);
  visible_.insert(name);
}

size_t FakeCatalogue::ProcedureCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  size_t count = 0;
  for (const auto& [database, procedures] : procedures_) count += procedures.size();
  return count;
}

void FakeCatalogue::SetAllowUpdates(int value) {
  std::lock_guard<std::mutex> lock(mutex_);
  allowUpdates_ = value;
}

int FakeCatalogue::AllowUpdates() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return allowUpdates_;
}

// Replaces the whole repository. To change one field, start from GetRepository.
void FakeCatalogue::SetRepository(const Repository& repository) {
  std::lock_guard<std::mutex> lock(mutex_);
  repository_ = repository;
}

FakeCatalogue::Repository FakeCatalogue::GetRepository() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return repository_;
}

std::set<std::string> FakeCatalogue::Logins() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return logins_;
}

void FakeCatalogue::AddLogin(const std::string& name) {
  std::lock_guard<std::mutex> lock(mutex_);
  logins_.insert(name);
}

void FakeCatalogue::RefuseDropLogin() {
  std::lock_guard<std::mutex> lock(mutex_);
  refuseDropLogin_ = true;
}

void FakeCatalogue::SetLanguages(const std::vector<std::string>& languages, bool userMessages) {
  std::lock_guard<std::mutex> lock(mutex_);
  languages_ = languages;
  userMessages_ = userMessages;
}

void FakeCatalogue::SetBookshopDatabase(bool exists) {
  std::lock_guard<std::mutex> lock(mutex_);
  bookshopDatabase_ = exists;
}

// Ids come in call order, with repeats kept.
std::vector<int> FakeCatalogue::ComputedRefs() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return computed_;
}

void FakeCatalogue::AcceptOthers(bool accept) {
  std::lock_guard<std::mutex> lock(mutex_);
  acceptOthers_ = accept;
}

bool FakeCatalogue::AcceptsOthers() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return acceptOthers_;
}
