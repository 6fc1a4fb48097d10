// A small server catalogue behind tdsfake: databases, logins, procedures
// with their texts and whether they are hidden, and the 'allow updates'
// option. It answers the requests of the install and uninstall runs and
// lets every other one pass to the server's other rules.
#pragma once

#include <tdsfake/tdsfake.h>

#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

class FakeCatalogue {
 public:
  struct Procedure {
    std::string text;
    bool hidden = false;
  };

  // Answers `server`'s language requests from now on.
  void Serve(tdsfake::Server& server);

  // Procedures of `database` by name.
  std::map<std::string, Procedure> Procedures(const std::string& database) const;
  bool HasProcedure(const std::string& database, const std::string& name) const;
  void AddProcedure(const std::string& database, const std::string& name, const std::string& text);
  void RemoveProcedure(const std::string& database, const std::string& name);
  // Hiding leaves the text of `name` visible.
  void KeepTextVisible(const std::string& name);
  // Dropping `name` is answered as done but keeps the procedure.
  void KeepOnDrop(const std::string& name);
  // Every procedure of every database.
  size_t ProcedureCount() const;

  void SetAllowUpdates(int value);
  int AllowUpdates() const;

  // The repository: database VUDI, its table Parms, the 'Id' value above
  // 9999, the column Ref.RefTyp and the ids of table Ref.
  struct Repository {
    // Made from {database, parms} in the tests.
    Repository(bool withDatabase = false, bool withParms = false)
        : database(withDatabase), parms(withParms) {}
    bool database, parms;
    bool highIds = false, refTyp = true;
    std::vector<int> refIds;
    bool keepOnDrop = false;  // "drop database VUDI" leaves it
  };
  void SetRepository(const Repository& repository);
  Repository GetRepository() const;
  // Logins made by sp_addlogin (and not dropped).
  std::set<std::string> Logins() const;
  void AddLogin(const std::string& name);
  // sp_droplogin fails (the login is still in use).
  void RefuseDropLogin();
  // Languages besides us_english; whether the server keeps user messages.
  void SetLanguages(const std::vector<std::string>& languages, bool userMessages = true);
  // Whether database QV_bookshop exists.
  void SetBookshopDatabase(bool exists);
  // The ids passed to Ref_ComputeRefTyp.
  std::vector<int> ComputedRefs() const;

  // Requests no rule of the catalogue knows are answered with a done
  // count (a server that accepts every statement).
  void AcceptOthers(bool accept = true);
  bool AcceptsOthers() const;

 private:
  std::optional<tdsfake::Reply> Answer(const tdsfake::Request& request);
  std::optional<tdsfake::Reply> AnswerInstall(const std::string& text);
  std::optional<tdsfake::Reply> AnswerProcedure(const tdsfake::Request& request);

  mutable std::mutex mutex_;
  std::map<std::string, std::map<std::string, Procedure>> procedures_;
  std::set<std::string> visible_;
  std::set<std::string> undroppable_;
  int allowUpdates_ = 0;
  Repository repository_;
  std::set<std::string> logins_;
  std::vector<std::string> languages_;
  bool userMessages_ = false;
  bool bookshopDatabase_ = false;
  bool refuseDropLogin_ = false;
  std::vector<int> computed_;
  bool acceptOthers_ = false;
};
