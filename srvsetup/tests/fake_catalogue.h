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
  // Hiding leaves the text of `name` visible.
  void KeepTextVisible(const std::string& name);
  // Dropping `name` is answered as done but keeps the procedure.
  void KeepOnDrop(const std::string& name);
  // Every procedure of every database.
  size_t ProcedureCount() const;

  void SetAllowUpdates(int value);
  int AllowUpdates() const;

  // Requests no rule of the catalogue knows are answered with a done
  // count (a server that accepts every statement).
  void AcceptOthers(bool accept = true);

 private:
  std::optional<tdsfake::Reply> Answer(const tdsfake::Request& request);

  mutable std::mutex mutex_;
  std::map<std::string, std::map<std::string, Procedure>> procedures_;
  std::set<std::string> visible_;
  std::set<std::string> undroppable_;
  int allowUpdates_ = 0;
  bool acceptOthers_ = false;
};
