// The login request and the messages of a new repository. The password is
// read from the settings when the request is made and is never logged.
#include "repository_login.h"

#include <vector>

#include "exec_batch.h"
#include "settings.h"
#include "sql_calls.h"

namespace srvsetup {

// Builds SQL text for a login and for user messages. The password and the language names stand
// between single quotes in it, so both pass through DoubleQuotes first: it's becomes it''s. The
// login request is only returned, while the message batches are sent here, one after the other, on
// the given connection.
std::string DoubleQuotes(const std::string& text) {
  std::string quoted;
  for (char c : text) {
    quoted += c;
    if (c == '\'') quoted += '\'';
  }
  return quoted;
}

std::string RepositoryLoginRequest(std::string* problem) {
  const SettingRead password = ReadSetting(kSettingsFile, kSettingsSection, kRepositoryPasswordKey,
                                           kRepositoryPasswordDefault, 30, true);
  if (password.refused) {
    *problem = password.problem;
    return {};
  }
  return "sp_addlogin 'VUDI', '" + DoubleQuotes(password.value) + "', 'VUDI'";
}

void AddRepositoryMessages(DBPROCESS* connection) {
  bool keepsMessages = false;
  if (ExecBatch(connection, "select id from sysobjects where name = 'sysusermessages' and type = 'S'", false))
    while (Sql().scanf(connection, nullptr, "%")) keepsMessages = true;
  RemoveIdleCallback(connection);
  if (!keepsMessages) return;
  std::vector<std::string> languages = {"us_english"};
  char name[DBTEXT_SIZE] = {};
  // us_english already heads the list, so the query leaves it out; the names are all read before
  // the first message batch uses the same connection.
  if (ExecBatch(connection, "select name from master..syslanguages where name != 'us_english'", false))
    while (Sql().scanf(connection, nullptr, "%s", name)) languages.emplace_back(name);
  RemoveIdleCallback(connection);
  for (const std::string& language : languages)
    for (int number = 21001; number < 21001 + 23; ++number) {
      // Numbers 21001 to 21023 are used, so two languages make 46 batches.
      const std::string batch =
          "exec sp_addmessage " + std::to_string(number) + ", '%1!', '" + DoubleQuotes(language) + "'";
      ExecBatch(connection, batch.c_str(), true);
    }
}

}  // namespace srvsetup
