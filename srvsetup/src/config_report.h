// The configuration report of the connected server, printed through
// pageout on the default printer: a summary, the options, devices and
// databases as tables, and the server's resource dump.
#pragma once

#include <win/types.h>

#include <string>

namespace srvsetup {

// The default name of the temporary login the report makes on System 10
// and 11 servers.
inline constexpr const char* kReportLoginDefault = "corvantserverreportlogintemp";

// Asks, then prints the report of the current connection with `page` as
// the parent of the print job.
void PrintConfigReport(HWND page);
// A new random password for the temporary login, `length` letters and
// digits, never stored.
std::string RandomLoginPassword(size_t length = 16);
// `text` between single quotes, its own quotes doubled.
std::string Quoted(const std::string& text);

}  // namespace srvsetup
