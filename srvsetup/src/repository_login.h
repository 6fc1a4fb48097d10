// The repository's login VUDI and its messages, made by the install run of
// a new repository.
#pragma once

#include <sqlport/sqlport.h>

#include <string>

namespace srvsetup {

// `text` with each single quote doubled, for a quoted literal.
std::string DoubleQuotes(const std::string& text);
// The sp_addlogin request of login VUDI with the repository password of the
// settings; empty, with the reason in *problem, when the setting is refused.
std::string RepositoryLoginRequest(std::string* problem);
// Adds the repository's 23 messages from 21001 in every language of the
// server, when the server keeps user messages.
void AddRepositoryMessages(DBPROCESS* connection);

}  // namespace srvsetup
